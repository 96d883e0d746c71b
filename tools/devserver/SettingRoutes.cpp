/*
 * Answers the settings calls of the SOAP service and two plain HTML pages of the download service.
 * install() binds the three SOAP handlers to one shared state, which holds the switches and
 * feedback times in memory. A handler first looks up the account, then checks the input, and
 * touches the state only under its mutex. Refusals are ordinary answers with the result "fail" and
 * a message.
 */
#include "tools/devserver/SettingRoutes.h"

#include "tools/devserver/DevServer.h"
#include "tools/devserver/HttpCall.h"
#include "tools/devserver/Reply.h"
#include "tools/devserver/SoapRoutes.h"

#include <QDateTime>
#include <QHash>

#include <memory>
#include <mutex>

namespace devserver {

namespace {

const QString kSettingRoutesService = QStringLiteral("SettingInterface.asmx");
// The order matters: settingRoutesSave() pairs these keys with the sent values by index.
const QStringList kSettingRoutesSwitches = {QStringLiteral("safetytransport"), QStringLiteral("notice"),
                                            QStringLiteral("infomationPush")};

// What the service keeps for the run: the switches and the time of the last feedback per
// server user id.
struct SettingRoutesState {
    // Guards both maps; hold it for any access to them.
    std::mutex mutex;
    QHash<QString, QJsonObject> switches;
    QHash<QString, QDateTime> lastFeedback;
};

QJsonObject settingRoutesFail(const QString &msg)
{
    return {{QStringLiteral("result"), QStringLiteral("fail")}, {QStringLiteral("msg"), msg}};
}

QJsonObject settingRoutesSuccess(const QJsonValue &msg)
{
    return {{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("msg"), msg}};
}

// Expects the id already cut at "$". A user who has saved nothing gets every switch as "1"; this
// default is not stored. The result is a copy, so it can be used after the lock is released.
QJsonObject settingRoutesSwitchesOf(SettingRoutesState &state, const QString &userId)
{
    const std::lock_guard lock(state.mutex);
    const auto it = state.switches.constFind(userId);
    if (it != state.switches.constEnd())
        return *it;
    QJsonObject all;
    for (const QString &key : kSettingRoutesSwitches)
        all.insert(key, QStringLiteral("1"));
    return all;
}

QJsonObject settingRoutesLoad(SettingRoutesState &state, DevServer &server, const SoapCall &call)
{
    if (!server.store().accountByUserId(call.field("userId")))
        return settingRoutesFail(QStringLiteral("用户不存在"));
    // The account is looked up by the whole id, but the state is kept under the part before "$":
    // "12$3" and "12" share their switches. Load, save and feedback must cut the id alike.
    return settingRoutesSuccess(settingRoutesSwitchesOf(state, call.field("userId").section(QLatin1Char('$'), 0, 0)));
}

// The third switch is sent as "teacherCommentInfo" and kept as "infomationPush".
QJsonObject settingRoutesSave(SettingRoutesState &state, DevServer &server, const SoapCall &call)
{
    if (!server.store().accountByUserId(call.field("userId")))
        return settingRoutesFail(QStringLiteral("用户不存在"));
    // In the order of kSettingRoutesSwitches.
    const QStringList sent = {call.field("safetytransport"), call.field("notice"), call.field("teacherCommentInfo")};
    QJsonObject saved;
    // The values are gathered in `saved` and stored after the loop, so one wrong value leaves the
    // earlier settings untouched.
    for (int i = 0; i < sent.size(); ++i) {
        if (sent.at(i) != QLatin1String("0") && sent.at(i) != QLatin1String("1"))
            return settingRoutesFail(QStringLiteral("参数不正确"));
        saved.insert(kSettingRoutesSwitches.at(i), sent.at(i));
    }
    {
        const std::lock_guard lock(state.mutex);
        state.switches.insert(call.field("userId").section(QLatin1Char('$'), 0, 0), saved);
    }
    return settingRoutesSuccess(saved);
}

QJsonObject settingRoutesFeedback(SettingRoutesState &state, DevServer &server, const SoapCall &call)
{
    const auto account = server.store().accountByUserId(call.field("userId"));
    if (!account)
        return settingRoutesFail(QStringLiteral("用户不存在"));
    // Spaces alone count as empty, but the text is logged as it was sent.
    const QString text = call.field("feedbackConent");
    if (text.trimmed().isEmpty())
        return settingRoutesFail(QStringLiteral("反馈内容不能为空"));
    const QString userId = call.field("userId").section(QLatin1Char('$'), 0, 0);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    {
        // Check and update share one lock, so two feedbacks sent at once cannot both pass.
        const std::lock_guard lock(state.mutex);
        const auto last = state.lastFeedback.constFind(userId);
        // A refused attempt does not restart the wait: after one accepted at 0 s, another is
        // refused at 9 s and accepted at 10 s.
        if (last != state.lastFeedback.constEnd() && last->msecsTo(now) < 10000)
            return settingRoutesFail(QStringLiteral("太频繁"));
        state.lastFeedback.insert(userId, now);
    }
    // Logged after the lock is released, so writing the log does not hold up other calls.
    server.log(QStringLiteral("[意见反馈] %1: %2").arg(account->userName, text));
    return settingRoutesSuccess(QStringLiteral("提交成功"));
}

void settingRoutesHelpPage(DevServer &, const HttpCall &, httplib::Response &res)
{
    Reply::html(res, QStringLiteral("Brightwick 在线问答"),
                QStringLiteral("<h2>在线问答</h2><ul><li>收不到通知：在“设置”的“信息接收”里打开对应的开关。</li>"
                               "<li>换了班级：在“我的”里切换班级或孩子。</li>"
                               "<li>语音听不到：请检查手机是否静音。</li></ul>"));
}

void settingRoutesDownloadPage(DevServer &, const HttpCall &, httplib::Response &res)
{
    Reply::html(res, QStringLiteral("Brightwick iPhone 版下载"),
                QStringLiteral("<p>Brightwick 2.2.0：修复了若干问题。</p><p>请在手机上打开本页下载安装。</p>"));
}

} // namespace

void SettingRoutes::install(DevServer &server)
{
    SoapRoutes &soap = server.soap();
    // One state per server: each devserver of a test run starts from the seed.
    const auto state = std::make_shared<SettingRoutesState>();
    using Handler = QJsonObject (*)(SettingRoutesState &, DevServer &, const SoapCall &);
    // The handlers keep this plain pointer, so the server must outlive them.
    DevServer *owner = &server;
    // Turns a plain function into a SoapHandler. The copied shared pointer keeps the state alive
    // after install() returns and gives the three handlers the same one.
    const auto withState = [owner, state](Handler handler) -> SoapHandler {
        return [owner, state, handler](const SoapCall &c) { return handler(*state, *owner, c); };
    };
    // The names differ by their "get" alone: this one reads the switches, the next one saves them.
    soap.add(kSettingRoutesService, QStringLiteral("getMessageSink"), withState(settingRoutesLoad));
    soap.add(kSettingRoutesService, QStringLiteral("messageSink"), withState(settingRoutesSave));
    soap.add(kSettingRoutesService, QStringLiteral("feedback"), withState(settingRoutesFeedback));
    ServiceRoutes &download = server.routes(QStringLiteral("DOWNLOAD"));
    download.get(QStringLiteral("/oem/bwk/bwk_brightwick.html"), server.bound(settingRoutesHelpPage));
    download.get(QStringLiteral("/Download/iPhone/index.html"), server.bound(settingRoutesDownloadPage));
}

} // namespace devserver
