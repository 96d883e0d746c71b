/*
 * Exercises file downloads of an HTTP request class against a local fake server, checking what
 * ends up under a temporary name and a final name. The tests share a fixture that holds the
 * server, a scratch directory and a random video body, plus a helper that builds a request wired
 * to both paths. The usual path is: register a reply, optionally plant a partial file, configure
 * the request, run it to its end, then compare files, counters and the request the server
 * recorded. Options have to be set between building and starting the request. The last test swaps
 * the fake server for a peer whose timing it controls, to probe a race between cancelling and
 * writing.
 */
#include "NetTestHelpers.h"
#include "support/HostilePeer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using platform::HttpError;
using platform::HttpRequest;
using testsupport::FakeReply;
using testsupport::FakeServer;
using testsupport::RecordedRequest;
using namespace std::chrono_literals;

namespace {

// The upper bound of bounded() is exclusive, so bytes cover 0 to 255. Random content makes a part
// written at the wrong offset show up as a mismatch, which a uniform fill would hide.
QByteArray randomBytes(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (char &c : data)
        c = char(QRandomGenerator::global()->bounded(256));
    return data;
}

// QFile does not create missing directories, so callers run mkpath first. A failed ASSERT_TRUE
// only leaves this helper, not the calling test. The data is flushed when the QFile is destroyed
// on return.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Serves `video` with Range support (206 and Content-Range), as a video host does.
testsupport::FakeHandler rangeServer(const QByteArray &video)
{
    // The body is captured by value because the handler is called after rangeServer has returned.
    return [video](const RecordedRequest &request) {
        const QByteArray range = request.header("Range");
        if (!range.startsWith("bytes="))
            return FakeReply::text(video);
        // For "bytes=120000-" the dash is at index 12, so mid(6, 6) yields 120000. An end position
        // after the dash is ignored; the reply runs to the end of the video.
        const qint64 from = range.mid(6, range.indexOf('-') - 6).toLongLong();
        FakeReply reply = FakeReply::text(video.mid(from), 206);
        // The last position is inclusive, hence size minus one: resuming 300000 bytes at 120000
        // gives "bytes 120000-299999/300000".
        return reply.withHeader("Content-Range", "bytes " + QByteArray::number(from) + '-'
                                                     + QByteArray::number(video.size() - 1) + '/'
                                                     + QByteArray::number(video.size()));
    };
}

} // namespace

class DownloadTest : public ::testing::Test {
protected:
    FakeServer server;
    QTemporaryDir dir;
    QByteArray video = randomBytes(300000);

    // The fixture creates neither Cache nor Temp. Tests that plant a file make its directory
    // themselves; the others rely on the download to do so.
    QString finalPath() const { return dir.filePath(QStringLiteral("Cache/vedio.mp4")); }
    QString tempPath() const { return dir.filePath(QStringLiteral("Temp/vedio.mp4")); }

    // Returns the request unstarted, so a test can still change options. The callback keeps
    // references to both counters, which must outlive the request. Received adds up across
    // callbacks, and across requests given the same counter, while total holds the latest value.
    platform::HttpRequestPtr download(qint64 &received, qint64 &total)
    {
        auto r = HttpRequest::create(QUrl(server.url("/video.mp4")));
        r->setDownloadDestinationPath(finalPath());
        r->setTemporaryFileDownloadPath(tempPath());
        r->setAllowResumeForFileDownloads(true);
        r->setBytesReceivedCallback([&received, &total](HttpRequest &, qint64 bytes, qint64 expected) {
            received += bytes;
            total = expected;
        });
        return r;
    }
};

TEST_F(DownloadTest, WritesThroughTheTemporaryFileAndMovesItIntoPlace)
{
    server.on("GET", "/video.mp4", FakeReply::text(video));
    qint64 received = 0, total = 0, announced = 0;
    auto r = download(received, total);
    r->setTotalLengthCallback([&announced](HttpRequest &, qint64 length) { announced = length; });
    ASSERT_TRUE(runToEnd(r));

    EXPECT_EQ(r->state(), HttpRequest::State::Finished);
    EXPECT_EQ(readFile(finalPath()), video);
    EXPECT_FALSE(QFile::exists(tempPath()));
    EXPECT_EQ(received, video.size());
    EXPECT_EQ(total, video.size());
    EXPECT_EQ(announced, video.size());
    EXPECT_FALSE(server.lastRequest().hasHeader("Range"));
    EXPECT_TRUE(r->responseData().isEmpty());
}

TEST_F(DownloadTest, AKeptTemporaryFileIsNeverMissingWhenTheDownloadEnds)
{
    // A local server feeds a player from the temporary name while the bytes arrive; the
    // name must still be there at the moment the download is put into place.
    server.on("GET", "/video.mp4", rangeServer(video));
    QDir().mkpath(dir.filePath(QStringLiteral("Cache")));
    // An existing destination means the download has to replace a file, not just create one.
    writeFile(finalPath(), QByteArray("an older video"));
    qint64 received = 0, total = 0;
    auto r = download(received, total);
    r->setKeepsTemporaryFile(true);
    QByteArray atTheEnd;
    // Reads the temporary file inside the callback, since a check after the run could not tell
    // whether the name was there at that moment.
    r->setFinishedCallback([&](HttpRequest &) { atTheEnd = readFile(tempPath()); });
    ASSERT_TRUE(runToEnd(r));

    EXPECT_EQ(r->state(), HttpRequest::State::Finished);
    EXPECT_EQ(atTheEnd, video);
    EXPECT_EQ(readFile(finalPath()), video);
    EXPECT_EQ(readFile(tempPath()), video);
}

TEST_F(DownloadTest, ResumesFromThePartialTemporaryFile)
{
    server.on("GET", "/video.mp4", rangeServer(video));
    QDir().mkpath(dir.filePath(QStringLiteral("Temp")));
    writeFile(tempPath(), video.left(120000));
    qint64 received = 0, total = 0;
    auto r = download(received, total);
    ASSERT_TRUE(runToEnd(r));

    EXPECT_EQ(server.lastRequest().header("Range"), "bytes=120000-");
    EXPECT_EQ(readFile(finalPath()), video);
    // Only the 180000 bytes that came over the network count as received, not the 120000 already
    // on disk.
    EXPECT_EQ(received, video.size() - 120000);
    EXPECT_EQ(total, video.size());  // what is on disk plus what the reply brings
}

TEST_F(DownloadTest, ServerIgnoringRangeStartsTheFileOver)
{
    server.on("GET", "/video.mp4", FakeReply::text(video));
    QDir().mkpath(dir.filePath(QStringLiteral("Temp")));
    // The server answers with the whole body despite the planted part; appending it would give
    // 305000 bytes instead of 300000.
    writeFile(tempPath(), video.left(5000));
    qint64 received = 0, total = 0;
    ASSERT_TRUE(runToEnd(download(received, total)));
    EXPECT_EQ(readFile(finalPath()), video);
    EXPECT_EQ(total, video.size());
}

TEST_F(DownloadTest, BrokenDownloadKeepsItsPartForTheNextAttempt)
{
    server.on("GET", "/video.mp4", FakeReply::truncated(video, 100000));
    qint64 received = 0, total = 0;
    auto first = download(received, total);
    // True here means the request ended, not that it succeeded; the error is checked separately.
    ASSERT_TRUE(runToEnd(first));
    EXPECT_EQ(first->error(), HttpError::ConnectionClosed);
    EXPECT_FALSE(QFile::exists(finalPath()));
    EXPECT_EQ(readFile(tempPath()), video.left(100000));

    server.on("GET", "/video.mp4", rangeServer(video));
    auto second = download(received, total);
    ASSERT_TRUE(runToEnd(second));
    EXPECT_EQ(server.lastRequest().header("Range"), "bytes=100000-");
    EXPECT_EQ(readFile(finalPath()), video);
}

TEST_F(DownloadTest, ErrorPageNeverBecomesTheFile)
{
    server.on("GET", "/video.mp4", FakeReply::html("<html>404</html>", 404));
    qint64 received = 0, total = 0;
    auto r = download(received, total);
    ASSERT_TRUE(runToEnd(r));
    EXPECT_EQ(r->statusCode(), 404);
    EXPECT_FALSE(QFile::exists(finalPath()));
    EXPECT_EQ(received, 0);
    EXPECT_EQ(r->responseString(), QStringLiteral("<html>404</html>"));
}

TEST_F(DownloadTest, WithoutResumeAnOldPartIsDiscarded)
{
    server.on("GET", "/video.mp4", rangeServer(video));
    QDir().mkpath(dir.filePath(QStringLiteral("Temp")));
    // Filler that differs from the video: resuming after these 777 bytes would leave them at the
    // head of the final file.
    writeFile(tempPath(), QByteArray(777, 'z'));
    qint64 received = 0, total = 0;
    auto r = download(received, total);
    r->setAllowResumeForFileDownloads(false);
    ASSERT_TRUE(runToEnd(r));
    EXPECT_FALSE(server.lastRequest().hasHeader("Range"));
    EXPECT_EQ(readFile(finalPath()), video);
}

TEST_F(DownloadTest, FollowsARedirectToTheFile)
{
    server.on("GET", "/video.mp4", FakeReply::text("moved", 302).withHeader("Location", "/files/v.mp4"));
    server.on("GET", "/files/v.mp4", FakeReply::text(video));
    qint64 received = 0, total = 0;
    auto r = download(received, total);
    ASSERT_TRUE(runToEnd(r));
    EXPECT_EQ(r->statusCode(), 200);
    EXPECT_EQ(readFile(finalPath()), video);
    EXPECT_EQ(total, video.size());

    // The same redirect without a destination path, so the body is collected in memory.
    auto plain = HttpRequest::create(QUrl(server.url("/video.mp4")));
    ASSERT_TRUE(runToEnd(plain));
    EXPECT_EQ(plain->responseData(), video);
}

TEST_F(DownloadTest, SecondDownloadIntoTheSameFileFailsAndLeavesTheFirstAlone)
{
    // The delay keeps the first download in progress while the second tries to use the same paths.
    server.on("GET", "/video.mp4", FakeReply::text(video).withDelay(200ms));
    qint64 received = 0, total = 0, otherReceived = 0, otherTotal = 0;
    auto first = download(received, total);
    auto second = download(otherReceived, otherTotal);
    first->startAsynchronous();
    ASSERT_TRUE(runToEnd(second));
    EXPECT_EQ(second->error(), HttpError::FileError);
    ASSERT_TRUE(testsupport::waitFor([&] { return first->isEnded(); }, kMustCome));
    EXPECT_EQ(first->state(), HttpRequest::State::Finished);
    EXPECT_EQ(readFile(finalPath()), video);

    auto third = download(received, total);  // the file is free again
    ASSERT_TRUE(runToEnd(third));
    EXPECT_EQ(third->state(), HttpRequest::State::Finished);
}

// A download cancelled while its reply's head is on the way, its part then removed by the
// caller (a screen that closes and wipes its video), leaves no file behind: the network thread
// must not create the part after the cancel. The head is let go a little later each round so
// that one of the rounds meets the network thread between taking its orders and writing.
TEST_F(DownloadTest, ACancelledDownloadNeverCreatesItsPartAfterTheCancel)
{
    std::atomic<int> go{0};
    testsupport::HostilePeer peer([&go](testsupport::HostilePeer::Connection &c) {
        if (c.readRequest().isEmpty())
            return;
        while (go.load() == 0 && c.pause(0)) {
        }
        // Announces 100000 bytes but sends 2000, so the transfer cannot complete and is still open
        // when the cancel comes.
        c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + QByteArray(2000, 'v'));
        c.awaitClose();
    });
    QDir().mkpath(dir.filePath(QStringLiteral("Temp")));
    constexpr int kRounds = 40;
    int leftBehind = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Must be reset before the request starts, or the handler would send the head without
        // waiting.
        go = 0;
        auto r = HttpRequest::create(QUrl(peer.url(QStringLiteral("/video.mp4"))));
        r->setDownloadDestinationPath(finalPath());
        r->setTemporaryFileDownloadPath(tempPath());
        r->setAllowResumeForFileDownloads(true);
        r->setKeepsTemporaryFile(true);
        r->startAsynchronous();
        ASSERT_TRUE(testsupport::waitFor([&] { return peer.requests() == round + 1; }, kMustCome));
        go = 1;
        // A few microseconds more each round.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(round * 5);
        // Spins because a sleep is too coarse for these delays, which run from 0 to 195
        // microseconds in steps of 5.
        while (std::chrono::steady_clock::now() < until) {
        }
        // Cancel comes before the removal, so a part found later was created after the cancel.
        r->clearCallbacksAndCancel();
        QFile::remove(tempPath());
        // The network thread has dropped the transfer once the peer sees the client leave.
        ASSERT_TRUE(testsupport::waitFor([&] { return peer.closed() == round + 1; }, kMustCome));
        // Counted rather than asserted, so the remaining rounds still run; the removal keeps one
        // round's leftover from being counted in the next.
        if (QFile::exists(tempPath())) {
            ++leftBehind;
            QFile::remove(tempPath());
        }
    }
    EXPECT_EQ(leftBehind, 0) << "rounds of " << kRounds << " whose part was made after the cancel";
}
