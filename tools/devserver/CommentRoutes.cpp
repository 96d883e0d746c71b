#include "tools/devserver/CommentRoutes.h"

#include "tools/devserver/CommentStore.h"
#include "tools/devserver/DataStore.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/MomentStore.h"
#include "tools/devserver/SoapRoutes.h"
#include "tools/devserver/UploadRoutes.h"
#include "tools/devserver/UploadStore.h"

#include <QDateTime>

namespace devserver {

namespace {

using Kind = CommentStore::Kind;

QJsonObject commentRoutesFail(const QString &msg)
{
    return {{QStringLiteral("result"), QStringLiteral("fail")}, {QStringLiteral("msg"), msg}};
}

// Moment posts and their replies live in the moment store, which the moment lists read too.
std::optional<QJsonObject> commentRoutesPost(DevServer &server, Kind kind, const QString &id)
{
    return kind == Kind::Moment ? server.moments().threadPost(id) : server.comments().post(kind, id);
}

std::optional<QJsonObject> commentRoutesReply(DevServer &server, Kind kind, const QString &postId, const QString &topicId)
{
    return kind == Kind::Moment ? server.moments().reply(postId, topicId) : server.comments().reply(kind, postId, topicId);
}

std::optional<QJsonObject> commentRoutesAdd(DevServer &server, Kind kind, const QString &postId, const QJsonObject &reply)
{
    return kind == Kind::Moment ? server.moments().addReply(postId, reply) : server.comments().addReply(kind, postId, reply);
}

QJsonObject commentRoutesLoad(DevServer &server, const SoapCall &call, Kind kind)
{
    if (!server.store().accountByUserId(call.field("userId")))
        return commentRoutesFail(QStringLiteral("用户不存在"));
    const auto post = commentRoutesPost(server, kind, call.field("id"));
    if (!post)
        return commentRoutesFail(QStringLiteral("内容不存在"));
    return {{QStringLiteral("result"), QStringLiteral("success")},
            {QStringLiteral("msg"), QJsonArray{server.expand(QJsonValue(*post))}}};
}

// A write appends the reply with its writer's name and avatar, the uploaded clip's URL
// and "parentdate" now.
QJsonObject commentRoutesWrite(DevServer &server, const SoapCall &call, Kind kind, const QString &postId,
                               const QString &text, const QString &followId)
{
    const auto account = server.store().accountByUserId(call.field("userId"));
    if (!account)
        return commentRoutesFail(QStringLiteral("用户不存在"));
    const QString file = call.field("file");
    QString clip;
    if (!file.isEmpty()) {
        const auto stored = server.uploads().byId(file);
        if (!stored)
            return commentRoutesFail(QStringLiteral("语音文件不存在"));
        clip = UploadRoutes::fileUrl(*stored);
    }
    if (text.trimmed().isEmpty() && clip.isEmpty())
        return commentRoutesFail(QStringLiteral("回复内容不能为空"));
    QString answered = account->userName;
    QString parentType = QStringLiteral("001");
    if (!followId.isEmpty()) {
        const auto target = commentRoutesReply(server, kind, postId, followId);
        if (!target)
            return commentRoutesFail(QStringLiteral("回复的评论不存在"));
        answered = target->value(QStringLiteral("topictname")).toString();
        if (answered.isEmpty())
            answered = target->value(QStringLiteral("followsname")).toString();
        parentType = QStringLiteral("002");
    }
    const QJsonObject reply{
        {QStringLiteral("userid"), call.field("userId").section(QLatin1Char('$'), 0, 0)},
        {QStringLiteral("topictname"), account->userName},
        {QStringLiteral("followsname"), answered},
        {QStringLiteral("parentcontent"), text},
        {QStringLiteral("parenttype"), parentType},
        {QStringLiteral("vieopath"), clip},
        {QStringLiteral("videotime"), clip.isEmpty() ? QStringLiteral("0") : call.field("videotime")},
        {QStringLiteral("headpicurl"), account->thumbUrl.isEmpty() ? account->headUrl : account->thumbUrl},
        {QStringLiteral("parentdate"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
    };
    if (!commentRoutesAdd(server, kind, postId, reply))
        return commentRoutesFail(QStringLiteral("内容不存在"));
    server.log(QStringLiteral("[回复] %1 -> %2: %3").arg(account->userName, postId, text));
    return {{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("msg"), QStringLiteral("回复成功")}};
}

// The album and moment writes name the post's kind by "objectType".
std::optional<Kind> commentRoutesObjectKind(const QString &objectType)
{
    if (objectType == QLatin1String("003"))
        return Kind::Album;
    if (objectType == QLatin1String("002"))
        return Kind::Moment;
    return std::nullopt;
}

// An answer names only its post; the post is an album or a moment post.
Kind commentRoutesKindOf(DevServer &server, const QString &postId)
{
    return server.comments().post(Kind::Album, postId) ? Kind::Album : Kind::Moment;
}

} // namespace

void CommentRoutes::install(DevServer &server)
{
    SoapRoutes &soap = server.soap();
    const QString comments = QStringLiteral("TeacherCommentsInterface.asmx");
    const QString album = QStringLiteral("BabyPhotoInterface.asmx");
    soap.add(comments, QStringLiteral("getCommentsById"), server.bound([](DevServer &s, const SoapCall &c) {
        return commentRoutesLoad(s, c, Kind::Comment);
    }));
    soap.add(album, QStringLiteral("getBabyAlbumById"), server.bound([](DevServer &s, const SoapCall &c) {
        return commentRoutesLoad(s, c, Kind::Album);
    }));
    soap.add(QStringLiteral("HappyMomentInterface.asmx"), QStringLiteral("getHappyMomentsById"),
             server.bound([](DevServer &s, const SoapCall &c) { return commentRoutesLoad(s, c, Kind::Moment); }));
    soap.add(comments, QStringLiteral("createReply"), server.bound([](DevServer &s, const SoapCall &c) {
        return commentRoutesWrite(s, c, Kind::Comment, c.field("messageId"), c.field("replyContent"), QString());
    }));
    soap.add(album, QStringLiteral("publishComment"), server.bound([](DevServer &s, const SoapCall &c) {
        const auto kind = commentRoutesObjectKind(c.field("objectType"));
        if (!kind)
            return commentRoutesFail(QStringLiteral("参数错误"));
        return commentRoutesWrite(s, c, *kind, c.field("id"), c.field("content"), QString());
    }));
    soap.add(album, QStringLiteral("replyComment"), server.bound([](DevServer &s, const SoapCall &c) {
        const QString postId = c.field("messageId");
        return commentRoutesWrite(s, c, commentRoutesKindOf(s, postId), postId, c.field("replyContent"),
                                  c.field("followid"));
    }));
}

} // namespace devserver
