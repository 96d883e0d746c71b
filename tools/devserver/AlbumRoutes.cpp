/*
 * Answers the SOAP calls of the class albums: list a page, publish, delete, and pass a post or
 * notice on to classes. Each handler checks its fields first and changes a store last, so a
 * refusal leaves the stores as they were. Listing and reposting get their class from
 * CommentRoutes::classOf, which also decides whether the user may name it. Posts live in the
 * comment store under Kind::Album, praise in the data store, pictures in the upload store and
 * notices in the notice store. User ids may arrive as "id$province", while posts carry the part
 * before "$" as their author.
 */
#include "tools/devserver/AlbumRoutes.h"

#include "tools/devserver/CommentRoutes.h"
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

// Key under which the data store keeps the praise of album posts. The "003" that albumRoutesShare
// compares with "messageType" selects a notice and has nothing to do with this one.
const QString albumRoutesPraiseType = QStringLiteral("003");

// The answer of the calls that return a sentence. albumRoutesList puts an array under the same
// "msg" key when it succeeds, so a reader has to look at "result" first.
QJsonObject albumRoutesOutcome(bool success, const QString &msg)
{
    return {{QStringLiteral("result"), success ? QStringLiteral("success") : QStringLiteral("fail")},
            {QStringLiteral("msg"), msg}};
}

// An album post as the list carries it for `userId`, with the praise as the album keeps it
// ("IsClick" "0" when this user has praised it).
QJsonObject albumRoutesShown(DevServer &server, QJsonObject post, const QString &userId)
{
    // The post was passed by value, so dropping and adding fields here shapes the answer and
    // leaves the caller's object alone.
    post.remove(QStringLiteral("classId"));
    const QSet<QString> praisers = server.store().praisers(albumRoutesPraiseType, post.value(QStringLiteral("id")).toString());
    // A praiser may be recorded under the full id or the bare one, so both are tried: for "7$1"
    // the set is searched for "7$1" and then for "7".
    const bool praised = praisers.contains(userId) || praisers.contains(userId.section(QLatin1Char('$'), 0, 0));
    post.insert(QStringLiteral("IsClick"), praised ? QStringLiteral("0") : QStringLiteral("1"));
    // The count goes out as a string, as the flag above does, and covers the praisers of this post
    // whoever is asking.
    post.insert(QStringLiteral("ClickCount"), QString::number(praisers.size()));
    return server.expand(QJsonValue(post)).toObject();
}

// A page of the class album: "start" is the page's index from 0, "limit" its size. The
// user's own album ("myBabyAlbum") keeps the posts the asking user published.
QJsonObject albumRoutesList(DevServer &server, const SoapCall &call, bool own)
{
    // classOf serves as the permission check too: it yields a class only when the user's role
    // holds the given "Id", so the album of another class is not listed.
    const auto classId = CommentRoutes::classOf(server, call.field("userId"), call.field("type"), call.field("Id"));
    if (!classId)
        return albumRoutesOutcome(false, QStringLiteral("参数不正确"));
    bool startOk = false;
    bool limitOk = false;
    // toInt gives 0 for text that is no number, and 0 is a valid "start", so the flags are needed
    // to tell the two apart.
    const int start = call.field("start").toInt(&startOk);
    const int limit = call.field("limit").toInt(&limitOk);
    if (!startOk || !limitOk || start < 0 || limit < 1 || limit > 100)
        return albumRoutesOutcome(false, QStringLiteral("参数不正确"));
    QList<QJsonObject> posts = server.comments().postsOfClass(CommentStore::Kind::Album, *classId);
    const QString author = call.field("userId").section(QLatin1Char('$'), 0, 0);
    // The filter runs before paging, so "start" counts pages of the user's own posts and pages
    // come out full until the last one.
    if (own)
        posts.removeIf([&author](const QJsonObject &post) { return post.value(QStringLiteral("userid")).toString() != author; });
    // With "start" 2 and "limit" 10 the loop begins at index 20 and stops after 29 or at the end
    // of the list. The product is computed as qsizetype because two ints could overflow. A page
    // past the end is an empty array and still a success.
    QJsonArray page;
    for (qsizetype i = qsizetype(start) * limit; i < posts.size() && page.size() < limit; ++i)
        page.append(albumRoutesShown(server, posts.at(i), call.field("userId")));
    return {{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("msg"), page}};
}

// An album post goes to classes its sender teaches, or to the class of a parent's child.
QJsonObject albumRoutesShareAlbum(DevServer &server, const SoapCall &call, const QStringList &targets)
{
    // Looked up before the targets, so an unknown post is reported as such even when a class would
    // be refused too.
    if (!server.comments().post(CommentStore::Kind::Album, call.field("messageId")))
        return albumRoutesOutcome(false, QStringLiteral("相册内容不存在"));
    // The targets are resolved in a pass of their own before anything is copied. Copying inside
    // this loop would leave the post in the first classes when a later one is refused.
    QStringList classIds;
    for (const QString &target : targets) {
        const auto classId = CommentRoutes::classOf(server, call.field("userId"), call.field("type"), target);
        if (!classId)
            return albumRoutesOutcome(false, QStringLiteral("无权转发到该班级"));
        classIds.append(*classId);
    }
    // Taken once, so the copies of one repost carry the same time.
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString &classId : classIds)
        server.comments().copyPost(CommentStore::Kind::Album, call.field("messageId"), classId, now);
    server.log(QStringLiteral("[转发] 相册 %1 -> 班级 %2").arg(call.field("messageId"), classIds.join(QLatin1Char(','))));
    return albumRoutesOutcome(true, QStringLiteral("转发成功"));
}

QJsonObject albumRoutesShare(DevServer &server, const SoapCall &call)
{
    // Empty parts are skipped: "61001,,61002," gives two targets, and "," gives none and is
    // refused below.
    const QStringList targets = call.field("id").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (call.field("userId").isEmpty() || targets.isEmpty())
        return albumRoutesOutcome(false, QStringLiteral("参数错误"));
    if (call.field("messageType") == QLatin1String("002"))
        return albumRoutesShareAlbum(server, call, targets);
    if (call.field("messageType") != QLatin1String("003"))
        return albumRoutesOutcome(false, QStringLiteral("暂不支持的分享类型"));
    if (!server.notices().share(call.field("messageId"), targets))
        return albumRoutesOutcome(false, QStringLiteral("通知不存在"));
    server.log(QStringLiteral("[分享] 通知 %1 -> 班级 %2").arg(call.field("messageId"), targets.join(QLatin1Char(','))));
    return albumRoutesOutcome(true, QStringLiteral("分享成功"));
}

// A new album post by "userId" ("id$province") for the class of "Id": the class itself for a
// teacher ("type" 10), the child's class otherwise. "content" is kept as received (emoji
// codes), "file" names uploaded pictures joined by ",".
QJsonObject albumRoutesPublish(DevServer &server, const SoapCall &call)
{
    // Posts are stored under the bare id, "7" for "7$1"; albumRoutesDelete and the "myBabyAlbum"
    // filter compare with that form.
    const QString userId = call.field("userId").section(QLatin1Char('$'), 0, 0);
    const std::optional<Account> author = server.store().accountByUserId(userId);
    const QString target = call.field("Id");
    const QString classId = call.field("type") == QLatin1String("10") ? target : server.moments().classOfChild(target);
    // Also guards the later uses of author, which is dereferenced for the name and head picture.
    if (!author || target.isEmpty() || classId.isEmpty())
        return albumRoutesOutcome(false, QStringLiteral("参数错误"));
    QJsonArray thumbnails, pictures;
    // An empty "file" gives no ids, so a post without pictures is accepted.
    const QStringList ids = call.field("file").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &id : ids) {
        const std::optional<StoredFile> file = server.uploads().byId(id.trimmed());
        // A stored file without a thumbnail is refused like an unknown id, since each picture
        // needs an entry in both arrays. Returning here is harmless to the store because the post
        // is added after the loop.
        if (!file || file->thumbnailName.isEmpty())
            return albumRoutesOutcome(false, QStringLiteral("图片不存在"));
        // Both arrays grow together, so entry i of one belongs to the same picture as entry i of
        // the other.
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

// "babyAlbumDelete": only the author deletes an album post.
QJsonObject albumRoutesDelete(DevServer &server, const SoapCall &call)
{
    const QString id = call.field("messageId");
    const auto post = server.comments().post(CommentStore::Kind::Album, id);
    if (!post)
        return albumRoutesOutcome(false, QStringLiteral("相册内容不存在"));
    const QString author = call.field("userId").section(QLatin1Char('$'), 0, 0);
    // The order of the tests matters: removePost runs last, once the author has matched. An empty
    // author is turned away first because it would equal the empty string read from a post that
    // has no "userid".
    if (author.isEmpty() || post->value(QStringLiteral("userid")).toString() != author
        || !server.comments().removePost(CommentStore::Kind::Album, id))
        return albumRoutesOutcome(false, QStringLiteral("只能删除自己发布的内容"));
    server.log(QStringLiteral("[宝宝相册] 删除 %1").arg(id));
    return albumRoutesOutcome(true, QStringLiteral("删除成功"));
}

} // namespace

void AlbumRoutes::install(DevServer &server)
{
    const QString service = QStringLiteral("BabyPhotoInterface.asmx");
    server.soap().add(service, QStringLiteral("share"), server.bound(albumRoutesShare));
    // The two list calls share one handler, and the lambdas supply the flag that tells them apart.
    // The other handlers already take just the server and the call.
    server.soap().add(service, QStringLiteral("babyAlbum"), server.bound([](DevServer &s, const SoapCall &c) {
        return albumRoutesList(s, c, false);
    }));
    server.soap().add(service, QStringLiteral("myBabyAlbum"), server.bound([](DevServer &s, const SoapCall &c) {
        return albumRoutesList(s, c, true);
    }));
    server.soap().add(service, QStringLiteral("babyAlbumDelete"), server.bound(albumRoutesDelete));
    server.soap().add(service, QStringLiteral("babyAlbumPublish"), server.bound(albumRoutesPublish));
}

} // namespace devserver
