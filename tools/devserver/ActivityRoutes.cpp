/*
 * Answers the activity list, the kindergarten portal link, the app store lookup and two SOAP
 * settings queries, the version and the welcome picture. The handlers change nothing in the store:
 * they combine its data with the app's own details and return it. URLs are written with
 * placeholders such as {SHARE} and pass through server.expand just before they go out, so none
 * should be put into a reply without that step.
 */
#include "tools/devserver/ActivityRoutes.h"

#include "tools/devserver/DevServer.h"
#include "tools/devserver/HttpCall.h"
#include "tools/devserver/Reply.h"

#include "platform/foundation/AppInfo.h"
#include "platform/foundation/Config.h"

#include <QDateTime>
#include <QJsonArray>

#include <httplib.h>

namespace devserver {

namespace {

const QString kSettingService = QStringLiteral("SettingInterface.asmx");
// Shared by storeLookup and versionUpdate so that both send the user to the same page; each
// expands it on use.
const QString kDownloadPage = QStringLiteral("{DOWNLOAD}/brightwick/index.html");

void activityList(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    // The whole list is expanded as one JSON value, so the stored activities can keep placeholders
    // in their own fields.
    Reply::envelope(res, 200, QStringLiteral("查询成功"), server.expand(QJsonValue(server.store().activities())));
}

// The kindergarten id travels as "studentID".
void portal(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    const QString schoolId = call.arg("studentID");
    const auto school = server.store().school(schoolId);
    if (!school) {
        Reply::envelope(res, 404, QStringLiteral("未找到该幼儿园的微门户"));
        return;
    }
    // The id is filled in before the expansion: "12" gives "{SHARE}/portal/12.html", and then
    // {SHARE} is replaced.
    Reply::envelope(res, 200, QStringLiteral("查询成功"),
                    QJsonObject{{QStringLiteral("url"), server.expand(QStringLiteral("{SHARE}/portal/%1.html").arg(schoolId))},
                                {QStringLiteral("name"), school->value(QStringLiteral("portalName"))}});
}

// The store's lookup answers no envelope: "resultCount" and "results".
void storeLookup(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    QJsonArray results;
    // An id other than the app's own is not an error: the reply then has resultCount 0 and an
    // empty results array.
    if (call.arg("id") == platform::Config::appStoreId()) {
        results.append(QJsonObject{
            {QStringLiteral("trackId"), call.arg("id").toLongLong()},
            {QStringLiteral("trackName"), platform::AppInfo::displayName()},
            {QStringLiteral("bundleId"), platform::AppInfo::bundleIdentifier()},
            {QStringLiteral("version"), platform::AppInfo::shortVersion()},
            {QStringLiteral("trackViewUrl"), server.expand(kDownloadPage)},
        });
    }
    Reply::json(res, {{QStringLiteral("resultCount"), results.size()}, {QStringLiteral("results"), results}});
}

QJsonObject versionUpdate(DevServer &server, const SoapCall &call)
{
    if (call.field("osType") != QLatin1String("002"))
        return {{QStringLiteral("result"), QStringLiteral("fail")}, {QStringLiteral("msg"), QStringLiteral("不支持的系统类型")}};
    // The version offered is the one this program is built with, so a client of the same version
    // finds nothing newer.
    return {{QStringLiteral("result"), QStringLiteral("success")},
            {QStringLiteral("msg"),
             QJsonObject{{QStringLiteral("version"), platform::AppInfo::shortVersion()},
                         {QStringLiteral("versionurl"), server.expand(kDownloadPage)},
                         {QStringLiteral("content"), QStringLiteral("修复了一些已知问题")},
                         {QStringLiteral("remark"), QStringLiteral("修复了一些已知问题")}}}};
}

// The welcome picture's period runs from the day before the server started to a month on.
QJsonObject welcomePicture(DevServer &server, const SoapCall &)
{
    const QJsonObject welcome = server.store().welcome();
    // Counted from the server's start, not from the moment of the call, so the period stays the
    // same for as long as the server runs.
    const QDate today = server.clock().start().date();
    const auto at = [](QDate day, QTime time) {
        return QDateTime(day, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    const QString picture = QStringLiteral("{RESOURCE}/pictures/%1.png").arg(welcome.value(QStringLiteral("picture")).toString());
    // The period covers whole days. With daysBefore 1 and a start on the 10th, startTime is the
    // 9th at 00:00:00; endTime is 23:59:59 on the day that lies daysAfter days later than the
    // start. A missing count reads as 0, which means the start day itself.
    return {{QStringLiteral("result"), QStringLiteral("success")},
            {QStringLiteral("msg"),
             QJsonObject{
                 {QStringLiteral("welcomePagePicUrl"), server.expand(picture)},
                 {QStringLiteral("startTime"), at(today.addDays(-welcome.value(QStringLiteral("daysBefore")).toInt()), QTime(0, 0))},
                 {QStringLiteral("endTime"), at(today.addDays(welcome.value(QStringLiteral("daysAfter")).toInt()), QTime(23, 59, 59))},
             }}};
}

} // namespace

void ActivityRoutes::install(DevServer &server)
{
    ServiceRoutes &json = server.routes(QStringLiteral("JSON"));
    json.any(QStringLiteral("/activity/getActivityInfoList"), server.bound(activityList));
    json.any(QStringLiteral("/MicroPortal/getMicroPortalUrl"), server.bound(portal));
    server.routes(QStringLiteral("APPSTORE")).get(QStringLiteral("/cn/lookup"), server.bound(storeLookup));
    server.soap().add(kSettingService, QStringLiteral("versionUpdate"), server.bound(versionUpdate));
    server.soap().addPlain(kSettingService, QStringLiteral("getWelcomePagePic"), server.bound(welcomePicture));
}

} // namespace devserver
