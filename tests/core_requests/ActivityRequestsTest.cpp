/*
 * Runs the activity list, kindergarten portal and store version requests against fake servers and
 * checks both the query that goes out and the fields read from the reply. A reply is registered on
 * the first server, the shared settings store is given a login where the query depends on one, and
 * the request is run to its end. Then the request object and the recorded query are inspected. The
 * store outlives a single run, so its state has to be set before each request is started.
 */
#include "RequestFixture.h"

#include "core/foundation/CommonKit.h"
#include "core/requests/CheckAppStoreVersionRequest.h"
#include "core/requests/GetActivityInfoListRequest.h"
#include "core/requests/WeiMenHuRequest.h"
#include "platform/foundation/Config.h"

using testsupport::FakeReply;

namespace {
using Items = QList<QPair<QString, QString>>;
}

class ActivityRequestsTest : public RequestFixture {
protected:
    SettingData &data = SettingData::sharedSettingData();
};

TEST_F(ActivityRequestsTest, ActivityQueryDependsOnWhoIsLoggedIn)
{
    first.on("GET", "/activity/getActivityInfoList", FakeReply::json(R"({"code":200,"result":[]})"));
    const Items always = {{QStringLiteral("appType"), QStringLiteral("2")},
                          {QStringLiteral("deviceType"), QStringLiteral("1")},
                          {QStringLiteral("version"), CommonKit::bundleVersion()}};
    // Server id and province joined by a dollar sign: logging in with 12345 and 62000000 below
    // must put exactly this value into userId.
    const QString user = QStringLiteral("12345$62000000");
    struct Case {
        const char *name;
        bool loggedIn;
        UserType type;
        qint64 systemRole;
        Items expected;
    };
    // With system role 1 a parent is sent as userRole 4 and a teacher as 3. With system role 2
    // userRole is left out altogether, although the type is still teacher. A guest sends no
    // userId, and its empty values still go out as keys.
    const Case cases[] = {
        {"guest", false, UserTypeGuest, 0,
         Items{{QStringLiteral("provinceCode"), QString()}, {QStringLiteral("userRole"), QString()},
               {QStringLiteral("isTest"), QString()}} + always},
        {"parent", true, UserTypeParent, 1,
         Items{{QStringLiteral("userId"), user}, {QStringLiteral("userRole"), QStringLiteral("4")},
               {QStringLiteral("isTest"), QString()}, {QStringLiteral("provinceCode"), QStringLiteral("62000000")}} + always},
        {"teacher", true, UserTypeTeacher, 1,
         Items{{QStringLiteral("userId"), user}, {QStringLiteral("userRole"), QStringLiteral("3")},
               {QStringLiteral("isTest"), QString()}, {QStringLiteral("provinceCode"), QStringLiteral("62000000")}} + always},
        {"self-registered", true, UserTypeTeacher, 2,
         Items{{QStringLiteral("userId"), user}, {QStringLiteral("isTest"), QString()},
               {QStringLiteral("provinceCode"), QStringLiteral("62000000")}} + always},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The store is shared by all passes, so it is read again before a case sets its own login
        // and role.
        data.reloadFromFile();
        if (c.loggedIn)
            logIn(QStringLiteral("12345"), QStringLiteral("62000000"));
        // Set after logIn, so the case's type and role hold whatever the login stored.
        data.userType = c.type;
        data.systemUserRole = c.systemRole;
        first.clearRequests();
        EXPECT_EQ(run(GetActivityInfoListRequest::initRequest()).finished, 1);
        // Never switched: the first host answers even for the second province.
        ASSERT_EQ(first.requestCount(), 1);
        // Lists compare item by item, so the order of the arguments counts as well as their
        // values.
        EXPECT_EQ(first.lastRequest().queryItems, c.expected);
    }
}

TEST_F(ActivityRequestsTest, ActivityRepliesGiveTheListAsItCame)
{
    struct Case {
        const char *name;
        QByteArray reply;
        bool finished;
        int count;
    };
    // A null result counts as success with no entries. The refused reply carries one element, yet
    // the array must stay empty because the code is not 200.
    const Case cases[] = {
        {"two", R"({"code":200,"result":[{"URL":"http://a","Params":"userId;userName"},{"PictureUrl":"p"}]})", true, 2},
        {"null", R"({"code":200,"result":null})", true, 0},
        {"empty", R"({"code":200,"result":[]})", true, 0},
        {"refused", R"({"code":500,"msg":"busy","result":[{}]})", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        first.on("GET", "/activity/getActivityInfoList", FakeReply::json(c.reply));
        auto request = GetActivityInfoListRequest::initRequest();
        EXPECT_EQ(run(request).finished, c.finished ? 1 : 0);
        EXPECT_EQ(request->resultArray.size(), c.count);
    }
}

TEST_F(ActivityRequestsTest, PortalIsAskedForTheKindergarten)
{
    // The doubled slash belongs to the path as the request sends it, so the route is registered
    // with it.
    first.on("GET", "//MicroPortal/getMicroPortalUrl",
             FakeReply::json(R"({"code":200,"result":{"url":"http://portal/s/9","name":"阳光幼儿园"}})"));
    logIn(QStringLiteral("1"), QStringLiteral("62000000"));
    // The school id of the current class goes out under the name studentID, as the expected query
    // shows.
    data.currentClassDict = {{QStringLiteral("schoolId"), QStringLiteral("S9")}};
    auto request = WeiMenHuRequest::initRequest();
    EXPECT_EQ(run(request).finished, 1);
    EXPECT_EQ(request->urlStr, QStringLiteral("http://portal/s/9"));
    EXPECT_EQ(request->nameStr, QStringLiteral("阳光幼儿园"));
    const Items expected = {{QStringLiteral("areaCode"), QStringLiteral("62000000")},
                            {QStringLiteral("studentID"), QStringLiteral("S9")}};
    EXPECT_EQ(first.lastRequest().queryItems, expected);
    EXPECT_EQ(second.requestCount(), 0);

    // A result that is text instead of an object still finishes, since the code is 200, and leaves
    // the address empty.
    first.on("GET", "//MicroPortal/getMicroPortalUrl", FakeReply::json(R"({"code":200,"result":"none"})"));
    auto shapeless = WeiMenHuRequest::initRequest();
    EXPECT_EQ(run(shapeless).finished, 1);
    EXPECT_EQ(shapeless->urlStr, QStringLiteral(""));
}

TEST_F(ActivityRequestsTest, StoreVersionIsTheLastEntrysVersion)
{
    struct Case {
        const char *name;
        QByteArray reply;
        bool finished;
        QString version;
    };
    // With 4.3.0 followed by 4.4.1 the request must hold 4.4.1. An empty or absent list fails the
    // request, and so does a body that is no JSON.
    const Case cases[] = {
        {"one", R"({"resultCount":1,"results":[{"version":"4.3.0"}]})", true, QStringLiteral("4.3.0")},
        {"two", R"({"results":[{"version":"4.3.0"},{"version":"4.4.1"}]})", true, QStringLiteral("4.4.1")},
        {"none", R"({"resultCount":0,"results":[]})", false, QString()},
        {"empty object", R"({})", false, QString()},
        {"html", "<html>Service Unavailable</html>", false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        first.on("GET", "/cn/lookup", FakeReply::json(c.reply));
        auto request = CheckAppStoreVersionRequest::initRequest();
        EXPECT_EQ(run(request).finished, c.finished ? 1 : 0);
        EXPECT_EQ(request->xinVersionStr, c.version);
    }
    // Looks at the last case's request only; the id in the query comes from the app's
    // configuration.
    EXPECT_EQ(first.lastRequest().target, "/cn/lookup?id=" + platform::Config::appStoreId().toUtf8());
}
