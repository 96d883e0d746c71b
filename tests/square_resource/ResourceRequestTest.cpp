/*
 * Runs ResourceServiceRequest against a local fake server and checks both directions: the form
 * field each builder sends, and whether a reply ends in the finish or the failed block. The
 * fixture points the service address at the server through an environment variable and pins the
 * application clock, so the stamps are predictable. Most tests queue a reply with onAny, start a
 * request, and then read the server's recorded requests or the outcome of run(). Both the variable
 * and the clock are process-wide, so TearDown has to put them back.
 */
#include "support/FakeServer.h"
#include "support/TestSupport.h"

#include "platform/net/HttpQueue.h"
#include "platform/ui/Application.h"
#include "square/ResourceServiceRequest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using testsupport::FakeReply;
using testsupport::RecordedRequest;

namespace {

// Counts callbacks instead of keeping flags, so a request that reports twice, or both ways, can be
// noticed. The result is filled only by the finish block.
struct ResourceOutcome {
    int finished = 0;
    int failed = 0;
    QVariant result;
};

using ResourceBuilder = std::function<std::shared_ptr<ResourceServiceRequest>()>;

struct CallerCase {
    const char *caller;
    // A factory, so the request itself is created inside the test loop, after SetUp has set the
    // address and the clock.
    ResourceBuilder build;
    const char *path;
    // Expected tag of the underlying HTTP request. The classroom video list is the one row that
    // expects an empty tag; the others expect "get".
    const char *tag;
    QVariantMap members;  // besides "StreamingNo" and "TimeStamp"
};

// Holds the characters with a meaning in form encoding: "+" could turn into a space, "&" and "="
// could split the field, and "%" could start an escape. The keyword must arrive unchanged.
const QString kKeyword = QStringLiteral("a+b&c=d 中%");
// The emoji lies outside the basic plane: two UTF-16 units in a QString, four bytes in UTF-8. An
// encoder that works unit by unit would break it.
const QString kEmojiKeyword = QStringLiteral("小熊 🐻 +100% &=");

// Builds an expected member map with all values as text, because the requests send numbers such as
// the page as strings too.
QVariantMap textMembers(std::initializer_list<std::pair<const char *, QString>> list)
{
    QVariantMap out;
    for (const auto &[key, value] : list)
        out.insert(QLatin1String(key), value);
    return out;
}

// The nine categories a resource search is expected to send on its own, since its caller passes
// only keyword, extension and page. Order counts, as the text is compared whole.
const QString kNine = QStringLiteral(
    "T11,T028,T0112;|T11,T028,T0113;|T11,T028,T0101;|T11,T028,T0095;|T11,T028,T0096;|T11,T028,T0114;|"
    "T11,T028,T0115;|T11,T028,T0116;|T11,T028,T0100;");

// Pairs each builder with the exact path, tag and members it must produce. The expected values are
// written out, including those the caller does not pass, such as the limit of "9" for
// resources_share and "8" for the keyword search. A new builder, or a changed default, needs its
// row here.
std::vector<CallerCase> callerCases()
{
    // Captured by value below, because the factory runs after this function has returned.
    const QString songs = QStringLiteral("T11,T028,T0112;");
    return {
        {"resources by age group", [songs] { return ResourceServiceRequest::resourcesByAgeGroup(songs, "G02", "MP4|SWF", 1); },
         "/rvq/resources_share", "get",
         textMembers({{"ResourceSpeciesId", songs}, {"GradeId", "G02"}, {"ExtensionName", "MP4|SWF"},
                      {"IsCount_size", "1"}, {"Limit", "9"}, {"Page_num", "1"}})},
        {"age-group column page", [] { return ResourceServiceRequest::resourcesByAgeGroup("T11,T028,T0113;", "G17", "MP3", 3); },
         "/rvq/resources_share", "get",
         textMembers({{"ResourceSpeciesId", "T11,T028,T0113;"}, {"GradeId", "G17"}, {"ExtensionName", "MP3"},
                      {"IsCount_size", "1"}, {"Limit", "9"}, {"Page_num", "3"}})},
        {"resource search", [] { return ResourceServiceRequest::resourceSearch(kKeyword, "MP3", 2); },
         "/rvq/resources_share", "get",
         textMembers({{"ResourceSpeciesId", kNine}, {"ResourceName", kKeyword}, {"IsCount_size", "1"},
                      {"Limit", "9"}, {"Page_num", "2"}, {"ExtensionName", "MP3"}})},
        {"classroom video list", [] { return ResourceServiceRequest::classroomVideoList("T11,T012,T0121;", 4); },
         "/rvq/client_video", "",
         textMembers({{"Resource_species_id", "T11,T012,T0121;"}, {"Aspect", "1"}, {"Page_num", "4"},
                      {"Res_defination", "1"}})},
        {"keyword video search", [] { return ResourceServiceRequest::keywordVideoSearch(kEmojiKeyword, 1); },
         "/rvq/client_video", "get",
         textMembers({{"Aspect", "1"}, {"Page_num", "1"}, {"Res_defination", "1"}, {"Key_word", kEmojiKeyword},
                      {"Limit", "8"}, {"Resource_type", "1"},
                      {"Resource_species_id", "T11,T011;*T11,T012;*T11,T021;*T11,T028;*T11,T017;"}})},
        {"classroom sections", [] { return ResourceServiceRequest::classroomSections(); }, "/rvq/client_video", "get",
         textMembers({{"Video_num", "4"}, {"Aspect", "1"}, {"Column_id", "05"}, {"Res_defination", "1"}})},
        {"species filter", [] { return ResourceServiceRequest::speciesOf("T11,T012;"); }, "/rvq/resource_species", "get",
         textMembers({{"Resource_species_id", "T11,T012;"}})},
    };
}

// Replaces the shared application clock with one that stands still at the given time. The time is
// copied into the callback, so the argument need not outlive the call. The change lasts until the
// clock is set again, which TearDown does.
void pinResourceClock(const QDateTime &at)
{
    platform::Application::shared().setClock(
        {[at] { return at; }, [] { return qint64(0); }, [] { return QByteArray("Asia/Shanghai"); }});
}

} // namespace

class ResourceRequestTest : public testsupport::SandboxTest {
protected:
    testsupport::FakeServer server;

    void SetUp() override
    {
        SandboxTest::SetUp();
        // The server's address is known only at run time, so it goes in after the server member
        // exists and before a test starts a request.
        qputenv("BRIGHTWICK_URL_RESOURCE", server.baseUrl().toUtf8());
        pinResourceClock(QDateTime(QDate(2024, 12, 30), QTime(23, 59, 50)));
    }

    void TearDown() override
    {
        // Requests still running are cancelled first, while the server member is still alive; it
        // is destroyed only after TearDown.
        platform::HttpQueue::shared().cancelAll();
        qunsetenv("BRIGHTWICK_URL_RESOURCE");
        platform::Application::shared().setClock(platform::Application::Clock::system());
        SandboxTest::TearDown();
    }

    // Starts the request and waits until either block has been called, for up to 20 seconds. If
    // neither is called, both counts come back as 0, so a caller has to check a count before it
    // relies on the result. It replaces blocks set on the request earlier.
    static ResourceOutcome run(const std::shared_ptr<ResourceServiceRequest> &request)
    {
        // Shared with both blocks, so a callback that comes after the wait has given up still
        // writes to live memory.
        auto outcome = std::make_shared<ResourceOutcome>();
        request->setFinishBlock([outcome](TolvaneRequest &r) {
            ++outcome->finished;
            outcome->result = static_cast<ResourceServiceRequest &>(r).result();
        });
        request->setFailedBlock([outcome](TolvaneRequest &) { ++outcome->failed; });
        request->startRun();
        testsupport::waitFor([&] { return outcome->finished + outcome->failed > 0; }, std::chrono::milliseconds(20000));
        return *outcome;
    }
};

TEST_F(ResourceRequestTest, EveryCallerSendsOneJsonInfoFieldWithExactlyItsMembers)
{
    server.onAny(FakeReply::json("[]"));
    QSet<QString> streamingNos;
    for (const CallerCase &c : callerCases()) {
        SCOPED_TRACE(c.caller);
        // Drops the previous row's request, so that waiting for one request and reading the last
        // one both refer to this row.
        server.clearRequests();
        auto request = c.build();
        // The start value must differ from every expected tag, and empty text is one of those, so
        // an empty string could not show that the block has run.
        QString tagSeen = QStringLiteral("unset");
        request->setFinishBlock([&tagSeen](TolvaneRequest &r) { tagSeen = r.httpRequest()->tag(); });
        request->startRun();
        ASSERT_TRUE(server.waitForRequests(1));
        ASSERT_TRUE(testsupport::waitFor([&] { return tagSeen != QLatin1String("unset"); }));
        EXPECT_EQ(tagSeen, QLatin1String(c.tag));
        EXPECT_EQ(request->httpRequest()->timeout(), 10000);

        const RecordedRequest sent = server.lastRequest();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.path, QByteArray(c.path));
        EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
        // One field in all: a keyword with a badly encoded "&" would show up here as a second
        // field.
        ASSERT_EQ(sent.formFields.size(), 1);
        EXPECT_EQ(sent.formFields.first().first, QStringLiteral("JsonInfo"));
        const QString json = sent.formFields.first().second;
        EXPECT_TRUE(json.contains(QLatin1Char('\n')));  // pretty-printed
        const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
        ASSERT_TRUE(document.isObject());
        const QJsonObject object = document.object();
        // Every member must be a JSON string: a page goes out as "1", not 1.
        for (auto it = object.begin(); it != object.end(); ++it)
            EXPECT_TRUE(it.value().isString()) << it.key().toStdString();

        QVariantMap members = object.toVariantMap();
        // take() removes the two members that are checked on their own, so the rest can be
        // compared with the expected map as a whole.
        const QString streamingNo = members.take(QStringLiteral("StreamingNo")).toString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z]{32}$")).match(streamingNo).hasMatch()) << streamingNo.toStdString();
        streamingNos.insert(streamingNo);
        // The date has hyphens and the time follows without a separator: 2024-12-30 and 23:59:50
        // give "2024-12-30235950".
        EXPECT_EQ(members.take(QStringLiteral("TimeStamp")).toString(), QStringLiteral("2024-12-30235950"));
        // Map equality works both ways: an extra member fails just as a missing one does.
        EXPECT_EQ(members, c.members);
    }
    // A set keeps equal serials once, so matching sizes mean that no two rows shared a serial. The
    // second callerCases() call creates factories only and sends nothing.
    EXPECT_EQ(streamingNos.size(), int(callerCases().size()));
}

// A stamp built from the ISO week year would begin with 2025 in the first two rows and with 2026
// in the last. The last row also needs zero padding: 7:05:09 becomes 070509.
TEST_F(ResourceRequestTest, TheStampTakesTheCalendarYearAtTheTurnOfTheYear)
{
    // 2024-12-30 already belongs to week 1 of 2025; 2027-01-01 still to week 53 of 2026.
    const struct {
        QDateTime at;
        const char *stamp;
    } cases[] = {
        {QDateTime(QDate(2024, 12, 30), QTime(23, 59, 50)), "2024-12-30235950"},
        {QDateTime(QDate(2024, 12, 31), QTime(0, 0, 0)), "2024-12-31000000"},
        {QDateTime(QDate(2027, 1, 1), QTime(7, 5, 9)), "2027-01-01070509"},
    };
    for (const auto &c : cases) {
        // The clock is pinned anew for each row; timeStamp() is static, so no request is needed.
        pinResourceClock(c.at);
        EXPECT_EQ(ResourceServiceRequest::timeStamp(), QLatin1String(c.stamp));
    }
}

// The pinned clock puts both requests in the same second however long the first one takes, so
// equal stamps are certain and only the serial can tell the two apart.
TEST_F(ResourceRequestTest, TwoRequestsOfOneSecondShareTheStampButNotTheSerial)
{
    server.onAny(FakeReply::json("[]"));
    run(ResourceServiceRequest::speciesOf("T11,T012;"));
    run(ResourceServiceRequest::speciesOf("T11,T012;"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    const QJsonObject a = QJsonDocument::fromJson(requests.at(0).formField("JsonInfo").toUtf8()).object();
    const QJsonObject b = QJsonDocument::fromJson(requests.at(1).formField("JsonInfo").toUtf8()).object();
    EXPECT_EQ(a.value("TimeStamp"), b.value("TimeStamp"));
    EXPECT_NE(a.value("StreamingNo"), b.value("StreamingNo"));
}

// Separates replies that finish from those that fail. A 200 finishes even when its body is an HTML
// page, which gives an invalid QVariant, while an empty body gives an empty map. Error statuses, a
// cut body and a dropped connection fail.
TEST_F(ResourceRequestTest, RepliesEndInOneOfTwoOutcomes)
{
    const struct {
        const char *name;
        FakeReply reply;
        bool fails;
        QVariant result;  // for the finished ones
    } cases[] = {
        {"a list", FakeReply::json(R"([{"ResourceId":"5"}])"), false, QVariantList{QVariantMap{{"ResourceId", "5"}}}},
        {"an empty list", FakeReply::json("[]"), false, QVariantList{}},
        {"an empty body", FakeReply::text(""), false, QVariantMap{}},
        {"an HTML page with 200", FakeReply::html("<html><body>维护中</body></html>", 200), false, QVariant()},
        {"an HTML error page", FakeReply::html("<html><body>Internal Server Error</body></html>", 500), true, {}},
        {"a missing page", FakeReply::text("Not Found", 404), true, {}},
        {"a cut body", FakeReply::truncated(R"([{"ResourceId":"5"},{"ResourceId":"6"}])", 10), true, {}},
        {"a dropped connection", FakeReply::dropped(), true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.onAny(c.reply);
        const ResourceOutcome outcome = run(ResourceServiceRequest::resourceSearch(QStringLiteral("月亮"), "MP4", 1));
        // Exactly one block may have been called; a sum of 0 would mean that the wait ran out.
        EXPECT_EQ(outcome.finished + outcome.failed, 1);
        EXPECT_EQ(outcome.failed, c.fails ? 1 : 0);
        if (!c.fails) {
            EXPECT_EQ(outcome.result, c.result);
        }
    }
}

// The species reply stays a QString even though its body parses as JSON, so a result turned into a
// map would not match. An empty body still gives the empty map, not empty text, and readers have
// to cope with both types.
TEST_F(ResourceRequestTest, TheSpeciesReplyIsHandedOnAsText)
{
    const struct {
        const char *name;
        FakeReply reply;
        QVariant result;
    } cases[] = {
        {"a text", FakeReply::text(R"({"a":[{"T11,T012,T0121;*故事":"00"}]})"), QStringLiteral(R"({"a":[{"T11,T012,T0121;*故事":"00"}]})")},
        {"an empty body", FakeReply::text(""), QVariantMap()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.onAny(c.reply);
        EXPECT_EQ(run(ResourceServiceRequest::speciesOf(QStringLiteral("T11,T012;"))).result, c.result);
    }
}

TEST_F(ResourceRequestTest, ASilentServerFailsAndAGoneScreenHearsNothing)
{
    // Silent until the screen has gone: the first request's own time-out ends it, and an
    // answer to the second would still reach a request that went on running.
    const testsupport::ReplyGate screenGone;
    server.onAny(FakeReply::json("[]").heldBy(screenGone));
    auto slow = ResourceServiceRequest::classroomSections();
    slow->setTimeOutMilliseconds(300);  // the 10 s of the app, shortened for the test
    EXPECT_EQ(run(slow).failed, 1);

    auto screen = std::make_unique<QObject>();
    auto request = ResourceServiceRequest::resourceSearch(QStringLiteral("月亮"), "MP4", 1);
    // Ties the callbacks to the screen's lifetime: once this object is deleted, neither block may
    // be called.
    request->setOwner(screen.get());
    auto outcome = std::make_shared<ResourceOutcome>();
    request->setFinishBlock([outcome](TolvaneRequest &) { ++outcome->finished; });
    request->setFailedBlock([outcome](TolvaneRequest &) { ++outcome->failed; });
    request->startRun();
    // Two, because the timed-out request was recorded as well. Waiting here makes sure the second
    // one has reached the server before its screen goes.
    ASSERT_TRUE(server.waitForRequests(2));
    // Kept separately, so the end of the transfer can be observed even though no block reports it.
    const auto http = request->httpRequest();
    // The screen goes before the gate opens; the other way round, the answer could arrive while
    // the owner still lives.
    screen.reset();
    screenGone.open();
    ASSERT_TRUE(testsupport::waitFor([&] { return http->isEnded(); }));
    // Checked only after the HTTP request has ended, since a zero count before that would prove
    // nothing.
    EXPECT_EQ(outcome->finished + outcome->failed, 0);
}

TEST_F(ResourceRequestTest, AClosedPortFails)
{
    // Overrides the address from SetUp with a loopback port where normally nothing listens, so the
    // connection is refused. TearDown unsets the variable whatever its value.
    qputenv("BRIGHTWICK_URL_RESOURCE", "http://127.0.0.1:1");
    const ResourceOutcome outcome = run(ResourceServiceRequest::classroomSections());
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(outcome.finished, 0);
}
