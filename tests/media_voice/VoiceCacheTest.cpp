#include "media/voice/VoiceCache.h"

#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpQueue.h"

#include "support/FakeServer.h"
#include "support/HeldPort.h"
#include "support/TestSupport.h"
#include "support/RequestsOver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using testsupport::FakeReply;

namespace {

class VoiceCacheTest : public testsupport::SandboxTest {
protected:
    void TearDown() override
    {
        // Requests end before the base class takes the sandbox down, so no late reply is written
        // to the cache folder after that.
        platform::HttpQueue::shared().cancelAll();
        testsupport::spin();
        SandboxTest::TearDown();
    }

    // The bytes a fetch delivers (empty when it failed), after it has reported.
    QByteArray fetched(const QString &url, QString *path = nullptr)
    {
        bool done = false;
        QByteArray bytes;
        // A failed fetch calls back as well, with empty bytes, so the wait below ends for success
        // and failure alike.
        cache->fetch(url, [&](const QString &file, const QByteArray &data) {
            done = true;
            bytes = data;
            if (path)
                *path = file;
        });
        EXPECT_TRUE(testsupport::waitFor([&] { return done; }));
        return bytes;
    }
    QStringList cachedFiles() const
    {
        // Lists plain files only, so an empty list means that a failed fetch left nothing behind,
        // not even a partial file.
        return QDir(VoiceCache::voiceFileDocumentPath()).entryList(QDir::Files);
    }
    static QString sha1Name(const QString &url, const char *extension)
    {
        // Works out the expected name apart from VoiceCache: the SHA-1 of the whole address in
        // hex, 40 characters, then a dot and the extension. For "mp3" that makes 44 characters.
        return QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex())
               + QLatin1Char('.') + QLatin1String(extension);
    }

    // Members are destroyed in reverse order, so the screen takes the cache with it while the
    // server still exists.
    testsupport::FakeServer server;
    std::unique_ptr<QObject> screen = std::make_unique<QObject>();
    VoiceCache *cache = new VoiceCache(screen.get());
};

} // namespace

TEST_F(VoiceCacheTest, FirstPlayFetchesOnceThenPlaysFromTheFileNamedByItsHash)
{
    server.on("GET", "/voice/notice/voice.mp3", FakeReply::text("ID3 notice clip"));
    const QString url = server.url(QStringLiteral("/voice/notice/voice.mp3"));
    QString path;
    EXPECT_EQ(fetched(url, &path), "ID3 notice clip");
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(path, QDir(platform::Sandbox::caches()).filePath(QStringLiteral("RichChat/voice/")) + sha1Name(url, "mp3"));
    EXPECT_EQ(cachedFiles(), QStringList{sha1Name(url, "mp3")});

    EXPECT_EQ(fetched(url), "ID3 notice clip");
    // The count is still 1 after the second fetch, so those bytes came from the file.
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(VoiceCacheTest, ClipsThatShareAFileNamePlayTheirOwnBytes)
{
    server.on("GET", "/a/voice.mp3", FakeReply::text("ID3 clip of folder a"));
    server.on("GET", "/b/voice.mp3", FakeReply::text("ID3 clip of folder b"));
    EXPECT_EQ(fetched(server.url(QStringLiteral("/a/voice.mp3"))), "ID3 clip of folder a");
    EXPECT_EQ(fetched(server.url(QStringLiteral("/b/voice.mp3"))), "ID3 clip of folder b");
    EXPECT_EQ(fetched(server.url(QStringLiteral("/a/voice.mp3"))), "ID3 clip of folder a");
    // Three fetches but two requests: the names hash the full address, so /a/ and /b/ get a file
    // each and the third fetch finds the first one's.
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(cachedFiles().size(), 2);
}

TEST_F(VoiceCacheTest, AFailedFetchLeavesNoFileAndTheNextTapFetchesAgain)
{
    // Each reply is a different way to fail: an error status with a body, a good status with no
    // bytes, a body that breaks off, and no reply at all. None of them may leave a file that a
    // later tap would take for a clip.
    const struct {
        const char *name;
        FakeReply reply;
    } cases[] = {
        {"404 page", FakeReply::html("<html><body>404 Not Found</body></html>", 404)},
        {"500 page", FakeReply::html("<html><body>Internal Server Error</body></html>", 500)},
        {"empty body", FakeReply::text("")},
        {"cut body", FakeReply::truncated(QByteArray(4000, 'x'), 1000)},
        {"closed connection", FakeReply::dropped()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the count afresh, since all cases share one server and one address.
        server.clearRequests();
        server.on("GET", "/voice/clip.mp3", c.reply);
        const QString url = server.url(QStringLiteral("/voice/clip.mp3"));
        EXPECT_TRUE(fetched(url).isEmpty());
        EXPECT_TRUE(cachedFiles().isEmpty()) << cachedFiles().join(QLatin1Char(',')).toStdString();
        const int asked = server.requestCount();
        // A lower bound, so a request that is sent again after a lost connection still passes.
        // What counts is that the second fetch below raises the number, which shows that the
        // failure was not remembered.
        EXPECT_GE(asked, 1);
        EXPECT_TRUE(fetched(url).isEmpty());
        EXPECT_GT(server.requestCount(), asked);
    }
    // A port where nothing listens.
    const testsupport::HeldPort refusing;
    const QString nowhere = refusing.baseUrl() + QStringLiteral("/voice/clip.mp3");
    EXPECT_TRUE(fetched(nowhere).isEmpty());
    EXPECT_TRUE(cachedFiles().isEmpty());
}

TEST_F(VoiceCacheTest, OnlyTheLatestTapIsAnsweredAndAGoneScreenHearsNothing)
{
    // The first clip lands only once the second has been answered.
    const testsupport::ReplyGate fastAnswered;
    // The gate holds this reply back, so the first request is certain to be still open when the
    // second one is answered.
    server.on("GET", "/slow.mp3", FakeReply::text("ID3 slow").heldBy(fastAnswered));
    server.on("GET", "/fast.mp3", FakeReply::text("ID3 fast"));
    QStringList answers;
    cache->fetch(server.url(QStringLiteral("/slow.mp3")), [&](const QString &, const QByteArray &d) { answers << d; });
    cache->fetch(server.url(QStringLiteral("/fast.mp3")), [&](const QString &, const QByteArray &d) { answers << d; });
    // Only the fast clip can answer here, as the slow reply is still held.
    ASSERT_TRUE(testsupport::waitFor([&] { return !answers.isEmpty(); }));
    fastAnswered.open();
    // The superseded clip still lands in the cache for its next tap.
    ASSERT_TRUE(testsupport::waitFor([&] { return cachedFiles().size() == 2; }));
    // Checked after both files have landed, so the slow clip has been stored without its callback
    // being run.
    EXPECT_EQ(answers, QStringList{QStringLiteral("ID3 fast")});

    bool heard = false;
    const testsupport::ReplyGate screenGone;
    server.on("GET", "/late.mp3", FakeReply::text("ID3 late").heldBy(screenGone));
    cache->fetch(server.url(QStringLiteral("/late.mp3")), [&](const QString &, const QByteArray &) { heard = true; });
    // Slow, fast and late make three. Waiting for the third puts the request at the server before
    // the screen goes away.
    ASSERT_TRUE(server.waitForRequests(3));
    // Deletes the cache along with its screen, so the cache pointer must not be used from here on.
    screen.reset();
    screenGone.open();
    testsupport::waitForRequestsToEnd();
    // An empty queue shows that the request is over, so the silence checked next is not just a
    // reply still on its way.
    EXPECT_TRUE(platform::HttpQueue::shared().operations().isEmpty());
    EXPECT_FALSE(heard);
}

TEST_F(VoiceCacheTest, FileNamesTakeOnlyAPlainExtensionFromTheUrl)
{
    // The extension keeps its case and leaves out the query, as "AMR" from a.AMR?v=2 shows.
    // Without a plain extension, as with encoded slashes or an empty address, the name falls back
    // to mp3.
    const struct {
        const char *url;
        const char *extension;
    } cases[] = {
        {"http://res.example/voice/a.mp3", "mp3"},
        {"http://res.example/voice/a.AMR?v=2", "AMR"},
        {"http://res.example/voice/noextension", "mp3"},
        {"http://res.example/voice/a.mp3%2F..%2F..%2Fx", "mp3"},
        {"http://res.example/voice/..", "mp3"},
        {"", "mp3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        const QString path = VoiceCache::cachedFilePath(QString::fromLatin1(c.url));
        EXPECT_EQ(QFileInfo(path).fileName(), sha1Name(QString::fromLatin1(c.url), c.extension));
        // Whatever the address holds, "/.." included, the file has to lie directly in the cache
        // folder.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(VoiceCache::voiceFileDocumentPath()).absoluteFilePath());
    }
    // Only files of the cache folder are ever removed.
    const QString outside = QDir(platform::Sandbox::documents()).filePath(QStringLiteral("keep.mp3"));
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The path names an existing mp3 file, so only its folder can be the reason that it is kept.
    VoiceCache::discard(outside);
    EXPECT_TRUE(QFile::exists(outside));
}
