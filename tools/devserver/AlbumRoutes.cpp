#include "tools/devserver/AlbumRoutes.h"

#include "tools/devserver/DevServer.h"
#include "tools/devserver/NoticeStore.h"
#include "tools/devserver/SoapRoutes.h"

#include <QJsonObject>

namespace devserver {

namespace {

QJsonObject albumRoutesOutcome(bool success, const QString &msg)
{
    return {{QStringLiteral("result"), success ? QStringLiteral("success") : QStringLiteral("fail")},
            {QStringLiteral("msg"), msg}};
}

QJsonObject albumRoutesShare(DevServer &server, const SoapCall &call)
{
    const QStringList classIds = call.field("id").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (call.field("userId").isEmpty() || classIds.isEmpty())
        return albumRoutesOutcome(false, QStringLiteral("参数错误"));
    if (call.field("messageType") != QLatin1String("003"))
        return albumRoutesOutcome(false, QStringLiteral("暂不支持的分享类型"));
    if (!server.notices().share(call.field("messageId"), classIds))
        return albumRoutesOutcome(false, QStringLiteral("通知不存在"));
    server.log(QStringLiteral("[分享] 通知 %1 -> 班级 %2").arg(call.field("messageId"), classIds.join(QLatin1Char(','))));
    return albumRoutesOutcome(true, QStringLiteral("分享成功"));
}

} // namespace

void AlbumRoutes::install(DevServer &server)
{
    server.soap().add(QStringLiteral("BabyPhotoInterface.asmx"), QStringLiteral("share"), server.bound(albumRoutesShare));
}

} // namespace devserver
