/*
 * Checks over HTTP what the devserver answers for the activity list, the welcome picture, the
 * version queries and the school portal. The tests do not stop at the reply: addresses found in
 * the JSON are split into origin and path and fetched again, so a reply naming a dead picture or
 * page fails too. Expected versions and base addresses come from AppInfo, Config and the fixture's
 * server rather than from literals, so they follow the build and the ports in use. The tests share
 * no state beyond what the fixture provides.
 */
#include "DevServerFixture.h"

#include "platform/foundation/AppInfo.h"
#include "platform/foundation/Config.h"

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QUrl>

namespace {

// Fetches a picture a reply names and tells whether it decodes.
bool servesPicture(const DevServerFixture *, const QString &url)
{
    const QUrl u(url);
    httplib::Client client = DevServerFixture::clientOf(u.toString(QUrl::RemovePath | QUrl::RemoveQuery).toStdString());
    const auto result = client.Get(u.path().toStdString());
    // The result converts to false when no response came, so it is tested before it is
    // dereferenced. Decoding the body catches a 200 reply that carries something other than an
    // image, for which fromData gives a null QImage.
    return result && result->status == 200 && !QImage::fromData(QByteArray::fromStdString(result->body)).isNull();
}

} // namespace

TEST_F(DevServerFixture, ActivityListGivesActivitiesWithPictures)
{
    const httplib::Params guest{{"provinceCode", ""}, {"userRole", ""}, {"isTest", ""},
                                {"appType", "2"}, {"deviceType", "1"}, {"version", "4.2.1"}};
    const QJsonObject reply = getJson(QStringLiteral("JSON"), "/activity/getActivityInfoList", guest);
    EXPECT_EQ(reply.value(QStringLiteral("code")).toInt(), 200);
    const QJsonArray activities = reply.value(QStringLiteral("result")).toArray();
    // A fatal check, since an empty list would skip the loop below and leave the pictures and
    // pages untested.
    ASSERT_EQ(activities.size(), 2);
    for (const QJsonValue &value : activities) {
        const QJsonObject activity = value.toObject();
        EXPECT_TRUE(servesPicture(this, activity.value(QStringLiteral("PictureUrl")).toString()));
        EXPECT_TRUE(servesPicture(this, activity.value(QStringLiteral("BtnPicUrl")).toString()));
        EXPECT_FALSE(activity.value(QStringLiteral("Params")).toString().isEmpty());
        // The query carries an encoded <b>. The page is expected to decode it and echo it as text,
        // which the body check further down looks for in its escaped form.
        const QUrl page(activity.value(QStringLiteral("URL")).toString() + QStringLiteral("?userName=%3Cb%3E"));
        httplib::Client share = clientOf(page.toString(QUrl::RemovePath | QUrl::RemoveQuery).toStdString());
        // FullyEncoded keeps the brackets as %3C and %3E in the request line, where raw angle
        // brackets are not allowed.
        const auto shown = share.Get((page.path() + QLatin1Char('?') + page.query(QUrl::FullyEncoded)).toStdString());
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->status, 200);
        EXPECT_NE(shown->body.find("&lt;b&gt;"), std::string::npos);   // echoed parameters are escaped
    }
    // The pop-up and the shell compare whole objects, so a second call gives the same list.
    EXPECT_EQ(getJson(QStringLiteral("JSON"), "/activity/getActivityInfoList", guest), reply);
}

TEST_F(DevServerFixture, WelcomePictureAnswersABareStringDocumentWithTheCurrentPeriod)
{
    // Both the body and the SOAPAction header name versionUpdate while the path names
    // getWelcomePagePic. The reply must still be the welcome picture, so a change to the routing
    // has to keep letting the path decide here.
    const std::string body = envelope(QStringLiteral("versionUpdate"), {{QStringLiteral("osType"), QStringLiteral("002")}});
    const auto result = client(QStringLiteral("SOAP")).Post("/SettingInterface.asmx/getWelcomePagePic",
                                                            {{"SOAPAction", "http://tempuri.org/versionUpdate"}}, body,
                                                            "text/xml; charset=utf-8");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_NE(result->body.find("<string xmlns=\"http://tempuri.org/\">"), std::string::npos);
    // The JSON is the text of the string element, so it is read with elementJson and not with
    // soapResult, which the tests use for replies to a named operation.
    const QJsonObject reply = elementJson(result->body, QStringLiteral("string"));
    EXPECT_EQ(reply.value(QStringLiteral("result")).toString(), QStringLiteral("success"));
    const QJsonObject msg = reply.value(QStringLiteral("msg")).toObject();
    // The times are compared as strings. That works because the format is zero-padded and runs
    // from year to second: "2024-03-09 08:00:00" sorts before "2024-03-10 07:00:00". Taking now
    // after the reply lets a start time equal to the moment of the request pass.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_LE(msg.value(QStringLiteral("startTime")).toString(), now);
    EXPECT_GE(msg.value(QStringLiteral("endTime")).toString(), now);
    EXPECT_TRUE(servesPicture(this, msg.value(QStringLiteral("welcomePagePicUrl")).toString()));
}

TEST_F(DevServerFixture, VersionUpdateAndStoreLookupGiveTheAppsVersion)
{
    const auto result = soap(QStringLiteral("SOAP"), QStringLiteral("SettingInterface.asmx"), QStringLiteral("versionUpdate"),
                             {{QStringLiteral("osType"), QStringLiteral("002")}});
    ASSERT_TRUE(result);
    const QJsonObject update = soapResult(result->body, QStringLiteral("versionUpdate"));
    EXPECT_EQ(update.value(QStringLiteral("result")).toString(), QStringLiteral("success"));
    EXPECT_EQ(update.value(QStringLiteral("msg")).toObject().value(QStringLiteral("version")).toString(),
              platform::AppInfo::shortVersion());
    // Only the start of the address is fixed: it must point at the DOWNLOAD host, while the path
    // behind it may change.
    EXPECT_TRUE(update.value(QStringLiteral("msg")).toObject().value(QStringLiteral("versionurl")).toString()
                    .startsWith(server.baseUrl(QStringLiteral("DOWNLOAD"))));

    // The lookup finds the app only under its configured id. With id 1 the same route must give an
    // empty results array, so the version cannot come from a reply that ignores the id.
    const QJsonObject lookup = getJson(QStringLiteral("APPSTORE"), "/cn/lookup", {{"id", platform::Config::appStoreId().toStdString()}});
    const QJsonArray results = lookup.value(QStringLiteral("results")).toArray();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.first().toObject().value(QStringLiteral("version")).toString(), platform::AppInfo::shortVersion());
    EXPECT_TRUE(getJson(QStringLiteral("APPSTORE"), "/cn/lookup", {{"id", "1"}}).value(QStringLiteral("results")).toArray().isEmpty());

    const auto page = get(QStringLiteral("DOWNLOAD"), "/brightwick/index.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
}

TEST_F(DevServerFixture, PortalPathKeepsItsDoubleSlashAndNamesTheSchoolsPage)
{
    // The path is written out with its query so that the leading double slash reaches the server
    // unchanged.
    const auto result = client(QStringLiteral("JSON")).Get("//MicroPortal/getMicroPortalUrl?areaCode=11000000&studentID=51001");
    ASSERT_TRUE(result);
    const QJsonObject reply = parseObject(result->body);
    EXPECT_EQ(reply.value(QStringLiteral("code")).toInt(), 200);
    const QJsonObject portal = reply.value(QStringLiteral("result")).toObject();
    EXPECT_EQ(portal.value(QStringLiteral("name")).toString(), QStringLiteral("晨光幼儿园微门户"));
    const QUrl url(portal.value(QStringLiteral("url")).toString());
    // RemovePath keeps a query or fragment, so equality with the base address also demands that
    // the portal address has neither.
    EXPECT_EQ(url.toString(QUrl::RemovePath), server.baseUrl(QStringLiteral("SHARE")));
    const auto page = get(QStringLiteral("SHARE"), url.path().toStdString());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);

    // With a single slash and student 1 the call must not succeed. A reply without a code reads as
    // 0 and passes as well, so the exact error value is left open.
    EXPECT_NE(getJson(QStringLiteral("JSON"), "/MicroPortal/getMicroPortalUrl", {{"studentID", "1"}})
                  .value(QStringLiteral("code")).toInt(), 200);
}
