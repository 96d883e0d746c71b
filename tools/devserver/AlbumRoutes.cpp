#include "tools/devserver/AlbumRoutes.h"

#include "tools/devserver/CommentRoutes.h"
#include "tools/devserver/CommentStore.h"
#include "tools/devserver/DataStore.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/NoticeStore.h"
#include "tools/devserver/SoapRoutes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace devserver {

namespace {

const QString albumRoutesPraiseType = QStringLiteral("003");

QJsonObject albumRoutesOutcome(bool success, const QString &msg)
{
    return {{QStringLiteral("result"), success ? QStringLiteral("success") : QStringLiteral("fail")},
            {QStringLiteral("msg"), msg}};
}

// An album post as the list carries it for `userId`: its date from its age, and the praise
// as the album keeps it ("IsClick" "0" when this user has praised it).
QJsonObject albumRoutesShown(DevServer &server, QJsonObject post, const QString &userId)
{
    const int daysAgo = post.take(QStringLiteral("daysAgo")).toInt();
    post.remove(QStringLiteral("classId"));
    post.insert(QStringLiteral("date"), QDate::currentDate().addDays(-daysAgo).toString(QStringLiteral("yyyy-MM-dd")));
    const QSet<QString> praisers = server.store().praisers(albumRoutesPraiseType, post.value(QStringLiteral("id")).toString());
    const bool praised = praisers.contains(userId) || praisers.contains(userId.section(QLatin1Char('$'), 0, 0));
    post.insert(QStringLiteral("IsClick"), praised ? QStringLiteral("0") : QStringLiteral("1"));
    post.insert(QStringLiteral("ClickCount"), QString::number(praisers.size()));
    return server.expand(QJsonValue(post)).toObject();
}

// A page of the class album: "start" is the page's index from 0, "limit" its size.
QJsonObject albumRoutesPage(DevServer &server, const SoapCall &call)
{
    const auto classId = CommentRoutes::classOf(server, call.field("userId"), call.field("type"), call.field("Id"));
    if (!classId)
        return albumRoutesOutcome(false, QStringLiteral("参数不正确"));
    bool startOk = false;
    bool limitOk = false;
    const int start = call.field("start").toInt(&startOk);
    const int limit = call.field("limit").toInt(&limitOk);
    if (!startOk || !limitOk || start < 0 || limit < 1 || limit > 100)
        return albumRoutesOutcome(false, QStringLiteral("参数不正确"));
    const QList<QJsonObject> posts = server.comments().postsOfClass(CommentStore::Kind::Album, *classId);
    QJsonArray page;
    for (qsizetype i = qsizetype(start) * limit; i < posts.size() && page.size() < limit; ++i)
        page.append(albumRoutesShown(server, posts.at(i), call.field("userId")));
    return {{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("msg"), page}};
}

// An album post goes to classes its sender teaches, or to the class of a parent's child.
QJsonObject albumRoutesShareAlbum(DevServer &server, const SoapCall &call, const QStringList &targets)
{
    if (!server.comments().post(CommentStore::Kind::Album, call.field("messageId")))
        return albumRoutesOutcome(false, QStringLiteral("相册内容不存在"));
    QStringList classIds;
    for (const QString &target : targets) {
        const auto classId = CommentRoutes::classOf(server, call.field("userId"), call.field("type"), target);
        if (!classId)
            return albumRoutesOutcome(false, QStringLiteral("无权转发到该班级"));
        classIds.append(*classId);
    }
    const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm"));
    for (const QString &classId : classIds)
        server.comments().copyPost(CommentStore::Kind::Album, call.field("messageId"), classId, now);
    server.log(QStringLiteral("[转发] 相册 %1 -> 班级 %2").arg(call.field("messageId"), classIds.join(QLatin1Char(','))));
    return albumRoutesOutcome(true, QStringLiteral("转发成功"));
}

QJsonObject albumRoutesShare(DevServer &server, const SoapCall &call)
{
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

} // namespace

void AlbumRoutes::install(DevServer &server)
{
    const QString service = QStringLiteral("BabyPhotoInterface.asmx");
    server.soap().add(service, QStringLiteral("share"), server.bound(albumRoutesShare));
    server.soap().add(service, QStringLiteral("babyAlbum"), server.bound(albumRoutesPage));
}

} // namespace devserver
