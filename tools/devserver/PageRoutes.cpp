/*
 * Serves pictures and small web pages as plain GET routes on three hosts. install binds each path
 * to a handler; the handlers for wildcard paths cut the fixed prefix off the request path and look
 * the rest up in the server or its store, answering 404 when nothing is found. The other pages are
 * fixed text. The handlers keep no state of their own.
 */
#include "tools/devserver/PageRoutes.h"

#include "tools/devserver/DevServer.h"
#include "tools/devserver/HttpCall.h"
#include "tools/devserver/Reply.h"

#include <QJsonArray>
#include <QUrlQuery>

#include <httplib.h>

namespace devserver {

namespace {

// Each prefix is used twice, in install for the wildcard route and in the handler to cut the path.
// Sharing the constant keeps the two in step, and the closing slash belongs to it, so what remains
// is the bare name or id.
const QString kPictures = QStringLiteral("/pictures/");
const QString kActivity = QStringLiteral("/activity/");
const QString kPortal = QStringLiteral("/portal/");

// "/activity/801.html" -> "801"
QString pageId(const HttpCall &call, const QString &prefix)
{
    QString id = call.path().mid(prefix.size());
    // Five is the length of ".html"; chopping 0 changes nothing, so "/activity/801" gives "801" as
    // well.
    id.chop(id.endsWith(QLatin1String(".html")) ? 5 : 0);
    return id;
}

void picture(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    QString name = call.path().mid(kPictures.size());
    if (!name.endsWith(QLatin1String(".png"))) {
        Reply::text(res, 404, QStringLiteral("Not Found"));
        return;
    }
    // Pictures are stored under names without the extension, so "/pictures/punch-big-2.png" is
    // looked up as "punch-big-2".
    name.chop(4);
    const QByteArray png = server.picture(name);
    // An empty array stands for an unknown name, so a picture with no bytes would also be answered
    // with 404.
    if (png.isEmpty()) {
        Reply::text(res, 404, QStringLiteral("Not Found"));
        return;
    }
    Reply::bytes(res, png, QStringLiteral("image/png"));
}

// Shows the activity with the user parameters the app appended to its address.
void activityPage(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    const QString id = pageId(call, kActivity);
    // A linear search by id, where the first activity that matches is shown. The 404 at the end
    // covers both an unknown id and an empty list.
    for (const QJsonValue &value : server.store().activities()) {
        const QJsonObject activity = value.toObject();
        if (activity.value(QStringLiteral("activityId")).toString() != id)
            continue;
        QString rows;
        // Keys and values come from the address, so both are escaped before they enter the HTML.
        // They are passed to one arg call, which fills both places in a single pass; with chained
        // calls a key containing "%2" would be taken for a placeholder. A parameter given twice
        // gets two rows.
        for (const auto &[key, val] : call.raw().params)
            rows += QStringLiteral("<li>%1 = %2</li>").arg(Reply::escape(QString::fromStdString(key)),
                                                          Reply::escape(QString::fromStdString(val)));
        // The list element is left out when the address has no parameters, so the page holds no
        // empty list. The picture address is expanded first and escaped afterwards, so that the
        // final text is what gets escaped.
        Reply::html(res, activity.value(QStringLiteral("title")).toString(),
                    QStringLiteral("<img src=\"%1\" style=\"max-width:100%\"><p>欢迎参加本次活动。</p>%2")
                        .arg(Reply::escape(server.expand(activity.value(QStringLiteral("PictureUrl")).toString())),
                             rows.isEmpty() ? QString() : QStringLiteral("<ul>") + rows + QStringLiteral("</ul>")));
        return;
    }
    Reply::text(res, 404, QStringLiteral("Not Found"));
}

void portalPage(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    // The school is looked up by the id in the path, and the optional must be checked before its
    // fields are read. In the template below "%2", the picture, comes before "%1", the school
    // name; the numbers and not the positions decide which argument goes where.
    const auto school = server.store().school(pageId(call, kPortal));
    if (!school) {
        Reply::text(res, 404, QStringLiteral("Not Found"));
        return;
    }
    // A school page as schools write them: styles, a picture from another host, a phone link
    // and a script that fills in the day.
    Reply::html(res, school->value(QStringLiteral("portalName")).toString(),
                QStringLiteral("<style>.card{background:#f4fbfe;border-radius:10px;padding:4px 14px;margin:12px 0;"
                               "box-shadow:0 1px 3px rgba(0,0,0,.15)}.card h2{font-size:16px;color:#0a8fc0}"
                               "#today{color:#888;font-size:13px}</style>"
                               "<img src=\"%2\" alt=\"\" style=\"width:100%;border-radius:10px\">"
                               "<p>%1欢迎您！这里是幼儿园的通知、课程和联系方式。</p><p id=\"today\"></p>"
                               "<div class=\"card\"><h2>本周课程</h2><ul><li>周一：落叶拼贴画</li><li>周三：果园参观</li>"
                               "<li>周五：亲子故事会</li></ul></div>"
                               "<div class=\"card\"><h2>联系我们</h2><p>园长办公室：<a href=\"tel:010-62345678\">010-62345678</a></p></div>"
                               "<script>document.getElementById('today').textContent = '今天是' + "
                               "new Date().toLocaleDateString('zh-CN', {month: 'long', day: 'numeric', weekday: 'long'});</script>")
                    .arg(Reply::escape(school->value(QStringLiteral("schoolName")).toString()),
                         Reply::escape(server.expand(QStringLiteral("{RESOURCE}/pictures/activity-reading.png")))));
}

// The parameters are unnamed because the page depends on neither the server nor the request; they
// stay in the signature that the other handlers passed to bound share.
void shareHome(DevServer &, const HttpCall &, httplib::Response &res)
{
    Reply::html(res, QStringLiteral("Brightwick 分享"), QStringLiteral("<p>这里展示从 Brightwick 分享出来的内容。</p>"));
}

// Bound to two paths in install, so a change to the text shows on both.
void downloadPage(DevServer &, const HttpCall &, httplib::Response &res)
{
    Reply::html(res, QStringLiteral("Brightwick 下载与帮助"),
                QStringLiteral("<p>Brightwick 是幼儿园家长和老师的好帮手：班级通知、教师点评、班级圈、宝宝相册、平安接送。</p>"
                               "<h2>常见问题</h2><ul><li>忘记密码：在登录页点“忘记密码”，用短信验证码找回。</li>"
                               "<li>没有账号：在登录页点“注册”，用手机号码注册。</li></ul>"));
}

// The partner app's download page that the promotion list opens.
void partnerPage(DevServer &, const HttpCall &, httplib::Response &res)
{
    // The download link points to "#", so following it stays on this page.
    Reply::html(res, QStringLiteral("Trasken 下载"),
                QStringLiteral("<h2>Trasken</h2><p>记录孩子每天的作息、饮食和小成就，和家人一起看见成长。</p>"
                               "<ul><li>每日成长日记</li><li>亲子任务打卡</li><li>家庭相册共享</li></ul>"
                               "<p><a href=\"#\">立即下载 iPhone 版</a></p>"));
}

} // namespace

void PageRoutes::install(DevServer &server)
{
    // The wildcard is added to the same constant that picture cuts off, so the handler sees only
    // paths that begin with it.
    server.routes(QStringLiteral("RESOURCE")).get(kPictures + QLatin1Char('*'), server.bound(picture));
    ServiceRoutes &share = server.routes(QStringLiteral("SHARE"));
    share.get(QStringLiteral("/"), server.bound(shareHome));
    share.get(kActivity + QLatin1Char('*'), server.bound(activityPage));
    share.get(kPortal + QLatin1Char('*'), server.bound(portalPage));
    ServiceRoutes &download = server.routes(QStringLiteral("DOWNLOAD"));
    download.get(QStringLiteral("/"), server.bound(downloadPage));
    download.get(QStringLiteral("/brightwick/index.html"), server.bound(downloadPage));
    download.get(QStringLiteral("/partner/trasken.html"), server.bound(partnerPage));
}

} // namespace devserver
