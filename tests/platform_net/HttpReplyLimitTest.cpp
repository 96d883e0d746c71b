#include "NetTestHelpers.h"

#include "support/EndlessBody.h"
#include "support/MainThreadStalls.h"
#include "support/WebTestServer.h"

#include <QFileInfo>
#include <QTemporaryDir>

using platform::HttpError;
using platform::HttpRequest;
using testsupport::EndlessFraming;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kLimitTestCeiling = 256 * 1024;

} // namespace

// Every route answers with and without a leading "//" on its path, which goes out as it is.
class HttpReplyLimitTest : public ::testing::Test {
protected:
    WebTestServer server;
    QList<testsupport::FastEndlessRoute> fast;
    QList<testsupport::FastEndlessRoute> lasting;
    // A type httplib never compresses on its own: the bytes go out as the routes write them.
    static constexpr const char *kPlain = "application/octet-stream";

    void SetUp() override
    {
        const auto endless = [](EndlessFraming framing) {
            return [framing](const httplib::Request &, httplib::Response &res) {
                testsupport::serveEndlessBody(res, framing, QByteArray(64 * 1024, '['), 1ms, kPlain);
            };
        };
        server.server.Get(R"(/+endless-chunked)", endless(EndlessFraming::Chunked));
        server.server.Get(R"(/+endless-until-close)", endless(EndlessFraming::UntilClose));
        server.server.Get(R"(/+endless-huge-length)", endless(EndlessFraming::HugeLength));
        server.server.Get(R"(/+ceiling)", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(std::string(size_t(kLimitTestCeiling), 'c'), kPlain);
        });
        server.server.Get(R"(/+past-ceiling)", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(std::string(size_t(kLimitTestCeiling) + 1, 'c'), kPlain);
        });
        server.server.Get(R"(/+gzip-past-ceiling)", [](const httplib::Request &, httplib::Response &res) {
            const QByteArray packed = deflated(QByteArray(4 * kLimitTestCeiling, '0'), 16 + MAX_WBITS);
            res.set_header("Content-Encoding", "gzip");
            res.set_content(packed.toStdString(), kPlain);
        });
        server.server.Get(R"(/+trickle)", [](const httplib::Request &, httplib::Response &res) {
            testsupport::serveEndlessBody(res, EndlessFraming::Chunked, QByteArray("[0,"), 40ms, kPlain);
        });
        // Half the bytes it announces, then the connection ends.
        server.server.Get(R"(/+cut)", [](const httplib::Request &, httplib::Response &res) {
            res.set_content_provider(size_t(kLimitTestCeiling), kPlain, [](size_t, size_t, httplib::DataSink &sink) {
                const std::string half(size_t(kLimitTestCeiling / 2), 'h');
                sink.write(half.data(), half.size());
                return false;
            });
        });
        fast = testsupport::routeFastEndlessBodies(server.server, "/+", "fast", kPlain);
        // Ends only after a client that never gives up has been held up for a long while.
        lasting = testsupport::routeFastEndlessBodies(server.server, "/+", "lasting", kPlain, {}, 64LL << 30);
        server.start();
    }

    platform::HttpRequestPtr request(const QByteArray &prefix, const char *path) const
    {
        return HttpRequest::create(QUrl(server.url((prefix + path).constData())));
    }

    // A request for an endless body, held to the test's ceiling: a POST carries a SOAP body,
    // as the calls whose replies went unbounded did. It stops silently when `owner` goes.
    platform::HttpRequestPtr endlessRequest(const QByteArray &prefix, const QByteArray &method, const QByteArray &path,
                                            QObject *owner) const
    {
        auto r = request(prefix, path.constData());
        r->setMethod(method);
        if (method == "POST")
            r->setBody("<soap:Envelope/>");
        r->setMaxBodyBytes(kLimitTestCeiling);
        r->setOwner(owner);
        return r;
    }
};

TEST_F(HttpReplyLimitTest, ABodyPastTheCeilingFailsTheRequestHoweverItComes)
{
    const struct {
        const char *path;
        qint64 ceiling;  // 0: the request's own, for a JSON or SOAP reply
        HttpError error;
    } cases[] = {
        {"endless-chunked", kLimitTestCeiling, HttpError::TooLarge},
        {"endless-until-close", kLimitTestCeiling, HttpError::TooLarge},
        {"endless-huge-length", kLimitTestCeiling, HttpError::TooLarge},
        {"endless-chunked", 0, HttpError::TooLarge},
        {"ceiling", kLimitTestCeiling, HttpError::None},
        {"past-ceiling", kLimitTestCeiling, HttpError::TooLarge},
        {"gzip-past-ceiling", kLimitTestCeiling, HttpError::InvalidReply},
    };
    for (const QByteArray &prefix : {QByteArray("/"), QByteArray("//")}) {
        for (const auto &c : cases) {
            SCOPED_TRACE((prefix + c.path + " " + QByteArray::number(c.ceiling)).constData());
            auto r = request(prefix, c.path);
            if (c.ceiling > 0)
                r->setMaxBodyBytes(c.ceiling);
            CallbackLog log;
            recordCallbacks(r, log);
            qsizetype keptWhenFailed = -1;
            r->setFailedCallback([&](HttpRequest &failed) {
                log.error = failed.error();
                keptWhenFailed = failed.responseData().size();
            });
            ASSERT_TRUE(runToEnd(r));
            EXPECT_EQ(log.error, c.error) << r->errorString().toStdString();
            if (c.error == HttpError::None) {
                EXPECT_EQ(r->state(), HttpRequest::State::Finished);
                EXPECT_EQ(r->responseData().size(), c.ceiling);
            } else {
                EXPECT_EQ(r->state(), HttpRequest::State::Failed);
                EXPECT_LE(keptWhenFailed, r->maxBodyBytes());
            }
        }
    }
}

// Read as fast as the socket brings it, a body that never ends is refused as soon as it
// passes the ceiling, and its connection ends then, whatever its framing and whatever the
// method (a request with a body starts later than one without). Also after a redirect,
// followed on a connection of its own. Each case runs a few times, as a race between the
// read limit and the first bytes would show only now and then.
TEST_F(HttpReplyLimitTest, AFastEndlessBodyIsRefusedAtTheCeilingAndItsConnectionClosed)
{
    constexpr int kRounds = 3;
    for (const QByteArray &prefix : {QByteArray("/"), QByteArray("//")}) {
        for (const QByteArray &method : {QByteArray("GET"), QByteArray("POST")}) {
            for (const testsupport::FastEndlessRoute &route : fast) {
                for (const QByteArray &path : {QByteArray(route.name.c_str()), "redirect-" + QByteArray(route.name.c_str())}) {
                    SCOPED_TRACE((method + " " + prefix + path).constData());
                    for (int round = 0; round < kRounds; ++round) {
                        CallbackLog log;
                        // Goes before the log: a request still running when a check fails stops silently.
                        QObject scope;
                        auto r = endlessRequest(prefix, method, path, &scope);
                        recordCallbacks(r, log);
                        ASSERT_TRUE(runToEnd(r));
                        EXPECT_EQ(log.error, HttpError::TooLarge) << r->errorString().toStdString();
                        testsupport::expectRefusedAndLeft(*route.log);
                    }
                }
            }
        }
    }
}

// The main thread held up at any point, as on a loaded machine, while a reply of every kind
// comes endless and at full speed, straight or through a redirect that keeps the method or
// turns it into a GET: each is refused at its ceiling, its connection closed, and the server
// never gets more than a bounded part of it out. The reading must be bounded from the first
// byte of every reply, whenever the main thread gets to run. A hold lands between two calls
// of the main thread only now and then, so each case runs a few times.
TEST_F(HttpReplyLimitTest, AnEndlessBodyIsRefusedAtTheCeilingThoughTheMainThreadIsHeldUp)
{
    constexpr int kRounds = 3;
    enum class Reader { Memory, Soap, UploadAnswer, File };
    const struct {
        const char *name;
        Reader reader;
    } readers[] = {
        {"a reply in memory", Reader::Memory},
        {"a SOAP call's reply", Reader::Soap},
        {"an upload's answer", Reader::UploadAnswer},
        {"a download to a file", Reader::File},
    };
    const char *const hops[] = {"", "redirect-", "redirect-303-"};
    testsupport::MainThreadStalls stalls(100us, 1ms);
    for (const auto &reader : readers) {
        for (const char *hop : hops) {
            for (const testsupport::FastEndlessRoute &route : fast) {
                for (int round = 0; round < kRounds; ++round) {
                    const QByteArray path = hop + QByteArray(route.name.c_str());
                    SCOPED_TRACE((QByteArray(reader.name) + " from " + path).constData());
                    QTemporaryDir folder;
                    // Goes before the log: a request still running when a check fails stops silently.
                    QObject scope;
                    auto r = request("/", path.constData());
                    r->setMaxBodyBytes(kLimitTestCeiling);
                    r->setOwner(&scope);
                    switch (reader.reader) {
                    case Reader::Memory:
                        break;
                    case Reader::Soap:
                        r->setMethod("POST");
                        r->setBody("<soap:Envelope/>");
                        break;
                    case Reader::UploadAnswer:
                        r->addFile(QByteArray(1024, 'p'), QStringLiteral("photo.jpg"), QStringLiteral("image/jpeg"),
                                   QStringLiteral("file"));
                        break;
                    case Reader::File:
                        r->setDownloadDestinationPath(folder.filePath(QStringLiteral("download.bin")));
                        break;
                    }
                    CallbackLog log;
                    recordCallbacks(r, log);
                    ASSERT_TRUE(runToEnd(r));
                    EXPECT_EQ(log.error, HttpError::TooLarge) << r->errorString().toStdString();
                    testsupport::expectRefusedAndLeft(*route.log);
                }
            }
        }
    }
}

// One refused reply holds no other back: every reply is read on the main thread, and a body
// read there without bound would keep it from hearing of anything else, the refusal and the
// next request among them.
TEST_F(HttpReplyLimitTest, ARequestBesideARefusedEndlessBodyIsAnswered)
{
    for (const QByteArray &method : {QByteArray("GET"), QByteArray("POST")}) {
        for (const testsupport::FastEndlessRoute &route : lasting) {
            SCOPED_TRACE((method + " " + route.name.c_str()).constData());
            QObject scope;
            auto endless = endlessRequest("/", method, route.name.c_str(), &scope);
            endless->startAsynchronous();
            // The body starts coming, or (a terabyte announced) the request is refused at its head
            // before a byte of it went out.
            ASSERT_TRUE(testsupport::waitFor([&] { return route.log->sent > 0 || endless->isEnded(); }, kMustCome));
            if (endless->isEnded()) {
                EXPECT_EQ(endless->error(), HttpError::TooLarge) << endless->errorString().toStdString();
            }
            auto beside = request("/", "ceiling");
            beside->setMaxBodyBytes(kLimitTestCeiling);
            beside->setOwner(&scope);
            ASSERT_TRUE(runToEnd(beside));
            EXPECT_EQ(beside->state(), HttpRequest::State::Finished);
            EXPECT_EQ(beside->responseData().size(), kLimitTestCeiling);
            ASSERT_TRUE(testsupport::waitFor([&] { return endless->isEnded(); }, kMustCome));
            EXPECT_EQ(endless->error(), HttpError::TooLarge);
            testsupport::expectRefusedAndLeft(*route.log);
        }
    }
}

// A download to a file is held to its ceiling and time limit as a reply in memory is; one
// without a fixed ceiling (a video's) ends at the length it announced, or at the ceiling for
// a reply that announces none. A failed download leaves no file, except the part a
// resumable one got before an ordinary failure.
TEST_F(HttpReplyLimitTest, ADownloadToAFileKeepsToTheCeilingAndTimeLimitOfItsKind)
{
    ASSERT_EQ(HttpRequest::create()->replyTimeLimit(), HttpRequest::kDefaultReplyTimeLimitMs);
    constexpr qint64 kDefault = -2;  // the request's own ceiling
    const struct {
        const char *name;
        const char *path;
        qint64 ceiling, unannouncedCeiling;
        bool resumable;
        int timeLimitMs;  // 0: the request's own
        HttpError error;
        qint64 fileBytes, partBytes;  // -1: no such file
    } cases[] = {
        {"announced past the ceiling", "past-ceiling", kLimitTestCeiling, -1, false, 0, HttpError::TooLarge, -1, -1},
        {"announced past it, resumable", "past-ceiling", kLimitTestCeiling, -1, true, 0, HttpError::TooLarge, -1, -1},
        {"sent past it unannounced", "fast-chunked", kLimitTestCeiling, -1, false, 0, HttpError::TooLarge, -1, -1},
        {"sent past the default ceiling", "fast-until-close", kDefault, -1, false, 0, HttpError::TooLarge, -1, -1},
        {"within the ceiling", "ceiling", kLimitTestCeiling, -1, false, 0, HttpError::None, kLimitTestCeiling, -1},
        {"past the time limit", "trickle", kLimitTestCeiling, -1, false, 600, HttpError::Timeout, -1, -1},
        {"no fixed ceiling, announced", "past-ceiling", -1, kLimitTestCeiling, true, 0, HttpError::None,
         kLimitTestCeiling + 1, -1},
        {"no fixed ceiling, unannounced", "fast-chunked", -1, kLimitTestCeiling, true, 0, HttpError::TooLarge, -1, -1},
        {"resumable, cut short", "cut", kLimitTestCeiling, -1, true, 0, HttpError::ConnectionClosed, -1,
         kLimitTestCeiling / 2},
    };
    for (const QByteArray &prefix : {QByteArray("/"), QByteArray("//")}) {
        for (const auto &c : cases) {
            SCOPED_TRACE((prefix + c.name).constData());
            QTemporaryDir folder;
            const QString destination = folder.filePath(QStringLiteral("download.bin"));
            auto r = request(prefix, c.path);
            r->setDownloadDestinationPath(destination);
            r->setAllowResumeForFileDownloads(c.resumable);
            if (c.ceiling != kDefault)
                r->setMaxBodyBytes(c.ceiling);
            r->setMaxUnannouncedBodyBytes(c.unannouncedCeiling);
            if (c.timeLimitMs > 0)
                r->setReplyTimeLimit(c.timeLimitMs);
            CallbackLog log;
            recordCallbacks(r, log);
            // Goes before the log: a request still running when a check fails stops silently.
            QObject scope;
            r->setOwner(&scope);
            ASSERT_TRUE(runToEnd(r));
            EXPECT_EQ(log.error, c.error) << r->errorString().toStdString();
            EXPECT_EQ(QFileInfo(destination).exists() ? QFileInfo(destination).size() : -1, c.fileBytes);
            const QFileInfo part(r->temporaryFileDownloadPath());
            EXPECT_EQ(part.exists() ? part.size() : -1, c.partBytes);
        }
    }
}

TEST_F(HttpReplyLimitTest, ATricklingBodyFailsAtTheReplysTimeLimitThoughItNeverStalls)
{
    for (const QByteArray &prefix : {QByteArray("/"), QByteArray("//")}) {
        SCOPED_TRACE(prefix.constData());
        auto r = request(prefix, "trickle");
        r->setReplyTimeLimit(600);
        ASSERT_EQ(r->timeout(), HttpRequest::kDefaultTimeoutMs);  // bytes come far more often
        CallbackLog log;
        recordCallbacks(r, log);
        ASSERT_TRUE(runToEnd(r));
        EXPECT_EQ(log.events, QStringList({"started", "failed"}));
        EXPECT_EQ(log.error, HttpError::Timeout);
        // The reply's time limit, not the idle time-out: the bytes did come, steadily.
        EXPECT_TRUE(r->errorString().contains(QStringLiteral("took longer"))) << r->errorString().toStdString();
        EXPECT_TRUE(r->responseData().isEmpty());
    }
}
