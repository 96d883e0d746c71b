#include "tools/devserver/AlbumRoutes.h"

#include "tools/devserver/CommentStore.h"
#include "tools/devserver/DataStore.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/MomentStore.h"
#include "tools/devserver/NoticeStore.h"
#include "tools/devserver/SoapRoutes.h"
#include "tools/devserver/UploadRoutes.h"
#include "tools/devserver/UploadStore.h"

#include <QDateTime>
#include <QJsonArray>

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

// A new album post by "userId" ("id$province") for the class of "Id": the class itself for a
// teacher ("type" 10), the child's class otherwise. "content" is kept as received (emoji
// codes), "file" names uploaded pictures joined by ",".
QJsonObject albumRoutesPublish(DevServer &server, const SoapCall &call)
{
    const QString userId = call.field("userId").section(QLatin1Char('$'), 0, 0);
    const std::optional<Account> author = server.store().accountByUserId(userId);
    const QString target = call.field("Id");
    const QString classId = call.field("type") == QLatin1String("10") ? target : server.moments().classOfChild(target);
    if (!author || target.isEmpty() || classId.isEmpty())
        return albumRoutesOutcome(false, QStringLiteral("参数错误"));
    QJsonArray thumbnails, pictures;
    const QStringList ids = call.field("file").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &id : ids) {
        const std::optional<StoredFile> file = server.uploads().byId(id.trimmed());
        if (!file || file->thumbnailName.isEmpty())
            return albumRoutesOutcome(false, QStringLiteral("图片不存在"));
        thumbnails.append(QJsonObject{{QStringLiteral("thumbnailURL"), UploadRoutes::thumbnailUrl(*file)}});
        pictures.append(QJsonObject{{QStringLiteral("picurl"), UploadRoutes::fileUrl(*file)}});
    }
    const QString content = call.field("content");
    const QString id = server.comments().addPost(CommentStore::Kind::Album,
                                                 QJsonObject{{QStringLiteral("classId"), classId},
                                                             {QStringLiteral("userid"), userId},
                                                             {QStringLiteral("name"), author->userName},
                                                             {QStringLiteral("headpicurl"), author->headUrl},
                                                             {QStringLiteral("title"), content},
                                                             {QStringLiteral("content"), content},
                                                             {QStringLiteral("thumbnailURLs"), thumbnails},
                                                             {QStringLiteral("picurls"), pictures}},
                                                 QDateTime::currentDateTime());
    server.log(QStringLiteral("[宝宝相册] %1 published %2 (%3 photos) to %4").arg(author->userName, id).arg(ids.size()).arg(classId));
    return albumRoutesOutcome(true, QStringLiteral("发布成功"));
}

} // namespace

void AlbumRoutes::install(DevServer &server)
{
    server.soap().add(QStringLiteral("BabyPhotoInterface.asmx"), QStringLiteral("share"), server.bound(albumRoutesShare));
    server.soap().add(QStringLiteral("BabyPhotoInterface.asmx"), QStringLiteral("babyAlbumPublish"),
                      server.bound(albumRoutesPublish));
}

} // namespace devserver
