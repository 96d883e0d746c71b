/*
 * Handles teacher comments and the replies under comments, album posts and moments. A Kind chosen
 * at registration, from "objectType" or by looking up the post, steers the shared load and write
 * handlers to the moment store or the comment store. Users are resolved through the data store,
 * and clips and pictures through the upload store. Validation comes before the write, so a failed
 * call adds nothing. CommentRoutes::classOf, which the album routes use too, turns a user's entry
 * into a class. The list of sample names ties children, their ids and their head pictures together
 * by position.
 */
#include "tools/devserver/CommentRoutes.h"

#include "tools/devserver/CommentStore.h"
#include "tools/devserver/DataStore.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/MomentStore.h"
#include "tools/devserver/SamplePictures.h"
#include "tools/devserver/SoapRoutes.h"
#include "tools/devserver/UploadRoutes.h"
#include "tools/devserver/UploadStore.h"

#include <QDateTime>

namespace devserver {

namespace {

using Kind = CommentStore::Kind;

// Failure answer of this service: "msg" holds a sentence, where a successful list holds an array
// there.
QJsonObject commentRoutesFail(const QString &msg)
{
    return {{QStringLiteral("result"), QStringLiteral("fail")}, {QStringLiteral("msg"), msg}};
}

// Moment posts and their replies live in the moment store, which the moment lists read too.
std::optional<QJsonObject> commentRoutesPost(DevServer &server, Kind kind, const QString &id)
{
    return kind == Kind::Moment ? server.moments().threadPost(id) : server.comments().post(kind, id);
}

// Finds a reply below one given post, unlike replyById in the delete handler, which needs no post
// id.
std::optional<QJsonObject> commentRoutesReply(DevServer &server, Kind kind, const QString &postId, const QString &topicId)
{
    return kind == Kind::Moment ? server.moments().reply(postId, topicId) : server.comments().reply(kind, postId, topicId);
}

// Gives nullopt when the store does not take the reply; commentRoutesWrite reports that as a
// missing post.
std::optional<QJsonObject> commentRoutesAdd(DevServer &server, Kind kind, const QString &postId, const QJsonObject &reply)
{
    return kind == Kind::Moment ? server.moments().addReply(postId, reply) : server.comments().addReply(kind, postId, reply);
}

// Answers with a single post. The account must exist, but it is not matched against the post's
// class or author. The post is wrapped in an array of one, so "msg" has the same shape as in the
// lists.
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
    // "file" names one upload here, not a comma-separated list as in commentRoutesPublish. An
    // unknown id ends the call before any reply is stored.
    const QString file = call.field("file");
    QString clip;
    if (!file.isEmpty()) {
        const auto stored = server.uploads().byId(file);
        if (!stored)
            return commentRoutesFail(QStringLiteral("语音文件不存在"));
        clip = UploadRoutes::fileUrl(*stored);
    }
    // Either part is enough: a clip without text passes, while text of blanks alone counts as
    // empty.
    if (text.trimmed().isEmpty() && clip.isEmpty())
        return commentRoutesFail(QStringLiteral("回复内容不能为空"));
    // Without a "followId" the reply is of type "001" and names its own writer as the one
    // answered. When Emma answers a reply written by Leo, "topictname" is Emma, "followsname" is
    // Leo and the type is "002".
    QString answered = account->userName;
    QString parentType = QStringLiteral("001");
    if (!followId.isEmpty()) {
        // The target must lie under the same post, so a reply id from another post is refused.
        const auto target = commentRoutesReply(server, kind, postId, followId);
        if (!target)
            return commentRoutesFail(QStringLiteral("回复的评论不存在"));
        answered = target->value(QStringLiteral("topictname")).toString();
        // A reply that carries no writer's name falls back to the name it was addressed to.
        if (answered.isEmpty())
            answered = target->value(QStringLiteral("followsname")).toString();
        parentType = QStringLiteral("002");
    }
    // "userid" is the bare id before "$", which the delete handler compares for replies in the
    // comment store. The small head picture is preferred and the full one used when there is none.
    // "videotime" is forced to "0" without a clip, whatever the caller sent.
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
    // The post itself was not looked up before, so an unknown post id of a plain reply first shows
    // here. With a "followId" it has already failed at the target lookup.
    if (!commentRoutesAdd(server, kind, postId, reply))
        return commentRoutesFail(QStringLiteral("内容不存在"));
    server.log(QStringLiteral("[回复] %1 -> %2: %3").arg(account->userName, postId, text));
    return {{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("msg"), QStringLiteral("回复成功")}};
}

// The album and moment writes name the post's kind by "objectType".
std::optional<Kind> commentRoutesObjectKind(const QString &objectType)
{
    // These codes belong to "objectType" alone. In albumRoutesShare the "messageType" "002" is the
    // album post and "003" a notice, so the two sets must not be merged.
    if (objectType == QLatin1String("003"))
        return Kind::Album;
    if (objectType == QLatin1String("002"))
        return Kind::Moment;
    return std::nullopt;
}

// An answer names only its post; the post is an album or a moment post.
Kind commentRoutesKindOf(DevServer &server, const QString &postId)
{
    // Moment is the fallback, not a confirmed match: an id found in neither store is returned as
    // Moment, and the lookup that follows in commentRoutesWrite fails.
    return server.comments().post(Kind::Album, postId) ? Kind::Album : Kind::Moment;
}

// A page of the class's comments: "start" is the page's index, "limit" its size.
QJsonObject commentRoutesPage(DevServer &server, const SoapCall &call)
{
    // Despite its name, "childid" holds a class id when "type" is "10"; classOf takes either and
    // refuses entries the user does not hold.
    const auto classId = CommentRoutes::classOf(server, call.field("userId"), call.field("type"), call.field("childid"));
    if (!classId)
        return commentRoutesFail(QStringLiteral("参数不正确"));
    bool startOk = false;
    bool limitOk = false;
    const int start = call.field("start").toInt(&startOk);
    const int limit = call.field("limit").toInt(&limitOk);
    // Zero is a valid "start" and also what toInt gives for bad text, hence the flags. The upper
    // bound of 100 limits the size of one answer.
    if (!startOk || !limitOk || start < 0 || limit < 1 || limit > 100)
        return commentRoutesFail(QStringLiteral("参数不正确"));
    const QList<QJsonObject> posts = server.comments().postsOfClass(Kind::Comment, *classId);
    QJsonArray page;
    // With "start" 1 and "limit" 20 this sends indexes 20 to 39, fewer at the end of the list. The
    // cast comes before the multiplication so that large values do not overflow int.
    for (qsizetype i = qsizetype(start) * limit; i < posts.size() && page.size() < limit; ++i)
        page.append(server.expand(QJsonValue(posts.at(i))));
    return {{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("msg"), page}};
}

// A post goes only by its author, a reply only by its writer. The id says where it lives:
// a moment reply's "topicid" in the moment store, else a teacher comment or its reply.
QJsonObject commentRoutesDelete(DevServer &server, const SoapCall &call)
{
    // Checked ahead of every branch, so an unknown user gets the same answer whatever the id
    // names.
    if (!server.store().accountByUserId(call.field("userId")))
        return commentRoutesFail(QStringLiteral("用户不存在"));
    const QString serverId = call.field("userId").section(QLatin1Char('$'), 0, 0);
    const QString id = call.field("messageId");
    const QString type = call.field("messageType");
    const QJsonObject done{{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("msg"), QStringLiteral("删除成功")}};
    // The moment store is asked first and "messageType" is not consulted, as the id alone decides.
    // It receives the whole "userId" and reports the owner check itself, while the branches below
    // compare with the bare serverId. NotFound is the one result that lets the search go on.
    switch (server.moments().removeReply(id, call.field("userId"))) {
    case MomentStore::RemoveReply::Removed:
        server.log(QStringLiteral("[家园圈] 删除回复 %1").arg(id));
        return done;
    case MomentStore::RemoveReply::NotOwner:
        return commentRoutesFail(QStringLiteral("只能删除自己的评论"));
    case MomentStore::RemoveReply::NotFound:
        break;
    }
    // An album reply, named by its "topicid" as the album lists send it.
    if (const auto albumReply = server.comments().replyById(Kind::Album, id)) {
        // The left test must stay first: removeReply takes no user, so the comparison is what
        // keeps another writer's reply in place. A failed removal gets the same answer as a wrong
        // owner.
        if (albumReply->value(QStringLiteral("userid")).toString() != serverId || !server.comments().removeReply(Kind::Album, id))
            return commentRoutesFail(QStringLiteral("只能删除自己的评论"));
        server.log(QStringLiteral("[宝宝相册] 删除回复 %1").arg(id));
        return done;
    }
    // From here "messageType" decides, "001" for a comment and "002" for a reply to one, because
    // the id was neither a moment reply nor an album reply.
    if (type == QLatin1String("001")) {
        const auto post = server.comments().post(Kind::Comment, id);
        if (!post)
            return commentRoutesFail(QStringLiteral("内容不存在"));
        // As with replies, ownership is compared before removePost runs, since that call is not
        // told who is asking.
        if (post->value(QStringLiteral("userid")).toString() != serverId || !server.comments().removePost(Kind::Comment, id))
            return commentRoutesFail(QStringLiteral("无权删除"));
        server.log(QStringLiteral("[点评] 删除 %1").arg(id));
        return done;
    }
    if (type == QLatin1String("002")) {
        const auto reply = server.comments().replyById(Kind::Comment, id);
        if (!reply)
            return commentRoutesFail(QStringLiteral("内容不存在"));
        if (reply->value(QStringLiteral("userid")).toString() != serverId || !server.comments().removeReply(Kind::Comment, id))
            return commentRoutesFail(QStringLiteral("无权删除"));
        server.log(QStringLiteral("[点评] 删除回复 %1").arg(id));
        return done;
    }
    // Reached when the id matched no moment or album reply and the type is neither "001" nor
    // "002".
    return commentRoutesFail(QStringLiteral("无权删除"));
}

} // namespace

// The class's children as the comment publisher lists them: the seeded ones, then the
// sample classmates (ids "<classId>-NN").
const QStringList &commentRoutesClassmates()
{
    // The order is part of the data: a name's place gives both the child's number in
    // commentRoutesChildren and the picture number. Inserting a name in the middle would shift the
    // ids and pictures after it, including ids already stored in comments.
    static const QStringList names = {QStringLiteral("王小明"), QStringLiteral("陈思涵"), QStringLiteral("刘子轩"),
                                      QStringLiteral("杨欣怡"), QStringLiteral("赵一诺"), QStringLiteral("黄宇航"),
                                      QStringLiteral("周雨桐"), QStringLiteral("吴浩然"), QStringLiteral("Emma"),
                                      QStringLiteral("Leo"),    QStringLiteral("Mia"),    QStringLiteral("Noah")};
    return names;
}

// Every child's head picture, "kid-N" by the child's place here.
const QStringList &commentRoutesAvatarNames()
{
    // The seeded children come after the classmates, so the classmates keep numbers 1 to 12 and
    // 李小宝, at index 12, gets "kid-13". Here the seeded names are last, whereas
    // commentRoutesChildren lists seeded children first.
    static const QStringList names = commentRoutesClassmates()
                                     + QStringList{QStringLiteral("李小宝"), QStringLiteral("李朵朵"), QStringLiteral("张乐乐")};
    return names;
}

// Finds the picture by the child's name, so two children with one name share it. A name outside
// the list gets an empty URL. The + 1 has to match the numbering in CommentRoutes::pictures.
QString commentRoutesAvatarUrl(DevServer &server, const QString &name)
{
    const qsizetype index = commentRoutesAvatarNames().indexOf(name);
    return index < 0 ? QString() : server.expand(QStringLiteral("{RESOURCE}/pictures/kid-%1.png").arg(index + 1));
}

// Lists the children a comment can be addressed to. commentRoutesPublish calls it as well to check
// its "student" ids, so an id left out here cannot be commented on.
QJsonObject commentRoutesChildren(DevServer &server, const SoapCall &call)
{
    const QString classId = call.field("classId");
    if (!server.store().accountByUserId(call.field("userId")) || !server.store().hasClass(classId))
        return commentRoutesFail(QStringLiteral("参数不正确"));
    QJsonArray children;
    for (const QJsonObject &child : server.store().childrenOfClass(classId)) {
        const QString name = child.value(QStringLiteral("name")).toString();
        children.append(QJsonObject{{QStringLiteral("id"), child.value(QStringLiteral("studentId")).toString()},
                                    {QStringLiteral("name"), name},
                                    {QStringLiteral("headUrl"), commentRoutesAvatarUrl(server, name)}});
    }
    // The sample classmates are the same for each class; the class id in front keeps their ids
    // apart.
    const QStringList &names = commentRoutesClassmates();
    for (int i = 0; i < names.size(); ++i) {
        // The number is padded to two digits: in class 61001 the first classmate is "61001-01" and
        // the twelfth "61001-12".
        children.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("%1-%2").arg(classId).arg(i + 1, 2, 10, QLatin1Char('0'))},
                                    {QStringLiteral("name"), names.at(i)},
                                    {QStringLiteral("headUrl"), commentRoutesAvatarUrl(server, names.at(i))}});
    }
    return {{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("msg"), children}};
}

// A new comment on children of the class: its pictures and clip are files of the upload
// store, named by their ids.
QJsonObject commentRoutesPublish(DevServer &server, const SoapCall &call)
{
    const auto author = server.store().accountByUserId(call.field("userId"));
    const QString classId = call.field("classId");
    if (!author || !server.store().hasClass(classId))
        return commentRoutesFail(QStringLiteral("参数不正确"));
    // The user and class were just checked in the same way as in commentRoutesChildren, so its
    // "msg" is the array of children and not an error text.
    const QJsonObject listed = commentRoutesChildren(server, call);
    QStringList studentIds, studentNames;
    // Ids must match exactly, as the parts are not trimmed. One unknown id refuses the whole
    // comment.
    for (const QString &id : call.field("student").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString name;
        for (const QJsonValue &child : listed.value(QStringLiteral("msg")).toArray()) {
            if (child.toObject().value(QStringLiteral("id")).toString() == id)
                name = child.toObject().value(QStringLiteral("name")).toString();
        }
        if (name.isEmpty())
            return commentRoutesFail(QStringLiteral("学生不存在"));
        // The two lists stay in step, so the joined ids and the joined names in the post follow
        // the same order.
        studentIds << id;
        studentNames << name;
    }
    // Catches a "student" field that is empty or holds nothing but commas, for which the loop
    // never ran.
    if (studentIds.isEmpty())
        return commentRoutesFail(QStringLiteral("学生不存在"));
    QJsonArray thumbnails, pictures;
    QString clipUrl;
    for (const QString &fileId : call.field("file").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto stored = server.uploads().byId(fileId);
        if (!stored)
            return commentRoutesFail(QStringLiteral("文件不存在"));
        // Sound goes into the single clip URL and skips the picture arrays. If several sound files
        // are named, the last one is kept.
        if (stored->contentType.startsWith(QLatin1String("audio"))) {
            clipUrl = UploadRoutes::fileUrl(*stored);
            continue;
        }
        // A file without a thumbnail uses its full URL in both places, so the two arrays keep
        // equal length. The album's publish call refuses such a file instead.
        const QString thumb = stored->thumbnailName.isEmpty() ? UploadRoutes::fileUrl(*stored) : UploadRoutes::thumbnailUrl(*stored);
        thumbnails.append(QJsonObject{{QStringLiteral("thumbnailURL"), thumb}});
        pictures.append(QJsonObject{{QStringLiteral("picurl"), UploadRoutes::fileUrl(*stored)}});
    }
    const QString serverId = call.field("userId").section(QLatin1Char('$'), 0, 0);
    // Reached once every student and file has been resolved. "userid" is what commentRoutesDelete
    // compares with the caller, so it must stay the bare id.
    const QString id = server.comments().addPost(
        Kind::Comment, {{QStringLiteral("classId"), classId},
                        {QStringLiteral("studentId"), studentIds.join(QLatin1Char(','))},
                        {QStringLiteral("studentName"), studentNames.join(QLatin1Char(','))},
                        {QStringLiteral("teacherId"), serverId},
                        {QStringLiteral("userid"), serverId},
                        {QStringLiteral("name"), author->userName},
                        {QStringLiteral("headpicurl"), author->headUrl},
                        {QStringLiteral("content"), call.field("content")},
                        {QStringLiteral("thumbnailURLs"), thumbnails},
                        {QStringLiteral("picurls"), pictures},
                        {QStringLiteral("videourl"), clipUrl},
                        {QStringLiteral("videotime"), clipUrl.isEmpty() ? QStringLiteral("0") : call.field("videotime")}},
        QDateTime::currentDateTime());
    server.log(QStringLiteral("[点评] %1 发布 %2：%3").arg(author->userName, id, studentNames.join(QStringLiteral("、"))));
    return {{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("msg"), QStringLiteral("发布成功")}};
}

// Turns the entry a user picked into a class id, and gives nullopt for an unknown user, an entry
// the user does not hold or any other "type". Callers rely on this as their permission check, so
// widening it opens the album lists, reposts and comment pages together.
std::optional<QString> CommentRoutes::classOf(DevServer &server, const QString &userId, const QString &type,
                                             const QString &entryId)
{
    const auto account = server.store().accountByUserId(userId);
    if (!account)
        return std::nullopt;
    const QString serverId = userId.section(QLatin1Char('$'), 0, 0);
    for (const Role &role : account->roles) {
        // An account can hold several roles with ids of their own; just the role the caller signed
        // as counts, so entries of the others are refused.
        if (role.userId != serverId)
            continue;
        // For type "10" the entry is itself a class id, returned once the role's classes contain
        // it: "61001" in gives "61001" out.
        if (type == QLatin1String("10") && role.roleId == 3 && role.classIds.contains(entryId))
            return entryId;
        // For type "20" the entry is a child id. It must be among the role's children, and its
        // class is then read from the entry whose "classRoleId" equals it. If no entry matches,
        // the search moves on to the next role.
        if (type == QLatin1String("20") && role.roleId == 4 && role.childIds.contains(entryId)) {
            for (const QJsonValue &entry : server.store().classEntries(*account, role)) {
                if (entry.toObject().value(QStringLiteral("classRoleId")).toString() == entryId)
                    return entry.toObject().value(QStringLiteral("classId")).toString();
            }
        }
    }
    return std::nullopt;
}

// Draws the pictures and returns them paired with their names: "comment-1" to "comment-12", then
// "kid-1" to "kid-15". The names carry no ".png", which commentRoutesAvatarUrl adds in its links.
QList<QPair<QString, QByteArray>> CommentRoutes::pictures()
{
    const QStringList titles = {QStringLiteral("午睡"), QStringLiteral("手工课"), QStringLiteral("户外活动"), QStringLiteral("午餐"),
                                QStringLiteral("拼图"), QStringLiteral("唱歌"), QStringLiteral("写生"), QStringLiteral("大树"),
                                QStringLiteral("种植角"), QStringLiteral("值日生"), QStringLiteral("积木"), QStringLiteral("绘本")};
    QList<QPair<QString, QByteArray>> list;
    for (int i = 0; i < titles.size(); ++i)
        list.append({QStringLiteral("comment-%1").arg(i + 1), SamplePictures::article(titles.at(i), i + 1)});
    const QStringList &kids = commentRoutesAvatarNames();
    // Walks the same list that commentRoutesAvatarUrl searches, so "kid-N" shows the child that
    // URL was built for.
    for (int i = 0; i < kids.size(); ++i)
        list.append({QStringLiteral("kid-%1").arg(i + 1), SamplePictures::avatar(kids.at(i), i)});
    return list;
}

// Registers handlers on three services, sharing the album service with AlbumRoutes under different
// method names. Handlers that need a Kind are wrapped in lambdas, because a bound handler receives
// the server and the call alone.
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
    soap.add(comments, QStringLiteral("theComments"), server.bound(commentRoutesPage));
    soap.add(comments, QStringLiteral("getAllStudentByClassId"), server.bound(commentRoutesChildren));
    soap.add(comments, QStringLiteral("publishTheComments"), server.bound(commentRoutesPublish));
    soap.add(comments, QStringLiteral("deleteReply"), server.bound(commentRoutesDelete));
    // The empty last argument marks a plain reply: "createReply" does not answer another reply, so
    // it is stored as type "001".
    soap.add(comments, QStringLiteral("createReply"), server.bound([](DevServer &s, const SoapCall &c) {
        return commentRoutesWrite(s, c, Kind::Comment, c.field("messageId"), c.field("replyContent"), QString());
    }));
    // An unknown "objectType" is refused here, before kind is dereferenced.
    soap.add(album, QStringLiteral("publishComment"), server.bound([](DevServer &s, const SoapCall &c) {
        const auto kind = commentRoutesObjectKind(c.field("objectType"));
        if (!kind)
            return commentRoutesFail(QStringLiteral("参数错误"));
        return commentRoutesWrite(s, c, *kind, c.field("id"), c.field("content"), QString());
    }));
    // This call is not asked for an "objectType", so the kind is found from the post id. An empty
    // "followid" makes it a plain reply to the post.
    soap.add(album, QStringLiteral("replyComment"), server.bound([](DevServer &s, const SoapCall &c) {
        const QString postId = c.field("messageId");
        return commentRoutesWrite(s, c, commentRoutesKindOf(s, postId), postId, c.field("replyContent"),
                                  c.field("followid"));
    }));
}

} // namespace devserver
