#include "NetTestHelpers.h"

#include "support/EndlessBody.h"
#include "support/WebTestServer.h"

#include <QTemporaryDir>

using platform::HttpError;
using platform::HttpRequest;
using testsupport::EndlessFraming;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kLimitTestCeiling = 256 * 1024;

} // namespace

// Every route answers with and without a leading "//" on its path: through Qt's client and
// through the raw exchange.
class HttpReplyLimitTest : public ::testing::Test {
protected:
    WebTestServer server;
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
        server.start();
    }

    platform::HttpRequestPtr request(const QByteArray &prefix, const char *path) const
    {
        return HttpRequest::create(QUrl(server.url((prefix + path).constData())));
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

TEST_F(HttpReplyLimitTest, ADownloadToAFileIsNotHeldToTheCeiling)
{
    QTemporaryDir folder;
    const QString destination = folder.filePath(QStringLiteral("past-ceiling.json"));
    auto r = request("/", "past-ceiling");
    r->setMaxBodyBytes(1024);
    r->setDownloadDestinationPath(destination);
    ASSERT_TRUE(runToEnd(r));
    EXPECT_EQ(r->state(), HttpRequest::State::Finished);
    EXPECT_EQ(readFile(destination).size(), kLimitTestCeiling + 1);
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
        ASSERT_TRUE(runToEnd(r, 5000ms));
        EXPECT_EQ(log.events, QStringList({"started", "failed"}));
        EXPECT_EQ(log.error, HttpError::Timeout);
        EXPECT_GT(r->responseData().size(), 0);  // the bytes did come, steadily
    }
}
