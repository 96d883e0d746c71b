#include "tools/devserver/NoticeRoutes.h"

#include "tools/devserver/DevServer.h"
#include "tools/devserver/HttpCall.h"
#include "tools/devserver/NoticeStore.h"
#include "tools/devserver/Reply.h"
#include "tools/devserver/SamplePictures.h"

#include <httplib.h>

namespace devserver {

namespace {

void noticeRoutesPage(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    bool pageOk = false, sizeOk = false;
    const int pageNum = call.arg("pageNum").toInt(&pageOk);
    const int pageSize = call.arg("pageSize").toInt(&sizeOk);
    if (!pageOk || !sizeOk || pageNum < 1 || pageSize < 1 || call.arg("classId").isEmpty()) {
        Reply::envelope(res, 500, QStringLiteral("参数错误"));
        return;
    }
    Reply::envelope(res, 200, QStringLiteral("查询成功"),
                    server.expand(QJsonValue(server.notices().page(call.arg("classId"), pageNum, pageSize))));
}

void noticeRoutesDelete(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    if (!server.notices().remove(call.arg("ClassId"), call.arg("UserId"), call.arg("IDS"))) {
        Reply::envelope(res, 500, QStringLiteral("无权删除"));
        return;
    }
    Reply::envelope(res, 200, QStringLiteral("删除成功"));
}

} // namespace

void NoticeRoutes::install(DevServer &server)
{
    server.routes(QStringLiteral("JSON")).any(QStringLiteral("/personcenter/getInfoDetailListV4"), server.bound(noticeRoutesPage));
    server.routes(QStringLiteral("JSON")).any(QStringLiteral("/personcenter/delInfoDetail"), server.bound(noticeRoutesDelete));
}

QList<QPair<QString, QByteArray>> NoticeRoutes::pictures()
{
    const QStringList titles = {QStringLiteral("春季运动会"), QStringLiteral("种植角"), QStringLiteral("手工课"),
                                QStringLiteral("户外活动")};
    QList<QPair<QString, QByteArray>> list;
    for (int i = 0; i < titles.size(); ++i)
        list.append({QStringLiteral("notice-%1").arg(i + 1), SamplePictures::article(titles.at(i), i + 1)});
    return list;
}

} // namespace devserver
