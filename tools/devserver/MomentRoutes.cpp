/*
 * Serves the class moments: two feeds, publishing and deleting, plus the pictures drawn for them.
 * Both feeds run through one pager and differ only in the filter they hand it; the pager adds the
 * praise to the posts of the asked page and passes the result through the server's expand before
 * replying. Publishing turns files uploaded beforehand into the post's picture and attachment
 * lists and gives the finished post to the moment store. Deleting comes in as a SOAP call and
 * leaves the ownership check to that store. The handlers keep no state of their own, so what they
 * share lives in the stores reached through the server.
 */
#include "tools/devserver/MomentRoutes.h"

#include "tools/devserver/DevServer.h"
#include "tools/devserver/HttpCall.h"
#include "tools/devserver/MomentStore.h"
#include "tools/devserver/Reply.h"
#include "tools/devserver/SamplePictures.h"
#include "tools/devserver/SoapRoutes.h"
#include "tools/devserver/UploadRoutes.h"
#include "tools/devserver/UploadStore.h"

#include <httplib.h>

namespace devserver {

namespace {

const QString momentRoutesPraiseType = QStringLiteral("002");

// A post as the lists carry it, seen by `userId`.
QJsonObject momentRoutesShown(DevServer &server, QJsonObject post, const QString &userId)
{
    // Praise is looked up on every read instead of being kept in the post. `post` is a copy, so
    // one user's "isclick" never gets into the stored moment.
    const QSet<QString> praisers = server.store().praisers(momentRoutesPraiseType, post.value(QStringLiteral("id")).toString());
    post.insert(QStringLiteral("isclick"), praisers.contains(userId) ? QStringLiteral("1") : QStringLiteral("0"));
    post.insert(QStringLiteral("clickcount"), praisers.size());
    // The class feed filters on "classId", so it can only go once the filter has run; the reply
    // does not carry it.
    post.remove(QStringLiteral("classId"));
    return post;
}

// Answers one page of the posts that pass `keep`, for both feeds. The filter runs while the moment
// store holds its lock, so it must not call that store again.
void momentRoutesAnswer(DevServer &server, const HttpCall &call, httplib::Response &res,
                        const std::function<bool(const QJsonObject &)> &keep)
{
    bool pageOk = false, sizeOk = false;
    const int pageNum = call.arg("pageNum").toInt(&pageOk);
    const int pageSize = call.arg("pageSize").toInt(&sizeOk);
    const QString userId = call.arg("userId");
    // A missing or non-numeric page argument fails here too, because toInt then clears its flag.
    // Later code relies on pageSize being at least 1, since it divides by it.
    if (!pageOk || !sizeOk || pageNum < 1 || pageSize < 1 || userId.isEmpty()) {
        Reply::envelope(res, 500, QStringLiteral("参数错误"));
        return;
    }
    const QList<QJsonObject> posts = server.moments().posts(keep);
    QJsonArray lists;
    // Widened before multiplying so that a huge page number cannot overflow an int. Page 3 of size
    // 10 starts at index 20 and ends before 30; a page past the end gives an empty list, still
    // with code 200.
    const qint64 first = qint64(pageNum - 1) * pageSize;
    for (qint64 i = first; i < posts.size() && i < first + pageSize; ++i)
        lists.append(momentRoutesShown(server, posts.at(i), userId));
    // Rounds up: 21 posts at 10 a page give (21 + 9) / 10 = 3 pages, and no posts give 0.
    const qint64 totalPages = (posts.size() + pageSize - 1) / pageSize;
    Reply::envelope(res, 200, QStringLiteral("查询成功"),
                    server.expand(QJsonValue(QJsonObject{{QStringLiteral("lists"), lists},
                                                         {QStringLiteral("totalpage"), totalPages}})));
}

// A teacher (userRole 3) sees the posts of every class of the school, a parent those of the
// child's class.
void momentRoutesClassFeed(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    // An unknown child has an empty class, which makes this a list holding one empty string. The
    // isEmpty test in the filter keeps posts without a class from matching it.
    const QStringList classes = call.arg("userRole") == QLatin1String("3")
        ? server.moments().classesOfSchool(call.arg("schoolId"))
        : QStringList{server.moments().classOfChild(call.arg("studentId"))};
    // The classes are worked out beforehand and captured by value. Looking them up inside the
    // filter would lock the store's mutex a second time and hang.
    momentRoutesAnswer(server, call, res, [classes](const QJsonObject &post) {
        const QString classId = post.value(QStringLiteral("classId")).toString();
        return !classId.isEmpty() && classes.contains(classId);
    });
}

void momentRoutesMine(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    const QString userId = call.arg("userId");
    // An empty user id is refused by momentRoutesAnswer before the filter runs, so posts lacking a
    // "userid" are not handed out for it.
    momentRoutesAnswer(server, call, res, [userId](const QJsonObject &post) {
        return post.value(QStringLiteral("userid")).toString() == userId;
    });
}

// A new moment of the class "classId" by "creater": "attId" names one uploaded movie, or
// uploaded pictures joined by ";". A movie gets the sample poster as its picture.
void momentRoutesPublish(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    // The author has to be a known account because the name and head picture are copied from it
    // into the post.
    const std::optional<Account> author = server.store().accountByUserId(call.arg("creater"));
    const QString classId = call.arg("classId");
    if (!author || classId.isEmpty()) {
        Reply::envelope(res, 500, QStringLiteral("参数错误"));
        return;
    }
    QJsonArray pics, attachments;
    QString videoUrl, posterUrl;
    // Empty pieces are dropped, so "a;b;" gives two ids. An empty "attId" gives none and publishes
    // a post of text alone.
    const QStringList ids = call.arg("attId").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &id : ids) {
        // One unknown id refuses the whole post. Nothing has been added at that point, as addPost
        // runs only after the loop.
        const std::optional<StoredFile> file = server.uploads().byId(id.trimmed());
        if (!file) {
            Reply::envelope(res, 500, QStringLiteral("附件不存在"));
            return;
        }
        if (file->fileName.endsWith(QLatin1String(".mp4"))) {
            // Both branches append one entry to each list, so pics and attachments stay in step:
            // the picture at an index belongs to the attachment at the same index.
            videoUrl = UploadRoutes::fileUrl(*file);
            posterUrl = QStringLiteral("{RESOURCE}/pictures/moment-video.png");
            pics.append(QJsonObject{{QStringLiteral("picurl"), posterUrl}});
            attachments.append(QJsonObject{{QStringLiteral("atturl"), videoUrl}});
        } else {
            pics.append(QJsonObject{{QStringLiteral("picurl"), UploadRoutes::thumbnailUrl(*file)}});
            attachments.append(QJsonObject{{QStringLiteral("atturl"), UploadRoutes::fileUrl(*file)}});
        }
    }
    // "id", "createtime" and "comments" are missing here because addPost sets them.
    const QString id = server.moments().addPost(
        QJsonObject{{QStringLiteral("classId"), classId},
                    {QStringLiteral("userid"), call.arg("creater")},
                    {QStringLiteral("realname"), author->userName},
                    {QStringLiteral("headpicurl"), author->headUrl},
                    {QStringLiteral("title"), call.arg("content")},
                    {QStringLiteral("pics"), pics},
                    {QStringLiteral("attachments"), attachments},
                    {QStringLiteral("videourl"), videoUrl},
                    {QStringLiteral("picurl"), posterUrl}},
        QDateTime::currentDateTime());
    server.log(QStringLiteral("[快乐瞬间] %1 published %2 (%3 files)").arg(author->userName, id).arg(ids.size()));
    Reply::envelope(res, 200, QStringLiteral("发布成功"));
}

// "happyMomentsDelete" ("HappyMomentInterface.asmx"): only the author deletes a post.
QJsonObject momentRoutesDelete(DevServer &server, const SoapCall &call)
{
    const auto outcome = [](bool success, const QString &msg) {
        return QJsonObject{{QStringLiteral("result"), success ? QStringLiteral("success") : QStringLiteral("fail")},
                           {QStringLiteral("msg"), msg}};
    };
    // The store finds the post, checks the owner and removes it under one lock, so of two equal
    // requests at once the second gets NotFound.
    switch (server.moments().removePost(call.field("videoId"), call.field("userId"))) {
    case MomentStore::RemoveReply::Removed:
        server.log(QStringLiteral("[家园圈] 删除 %1").arg(call.field("videoId")));
        return outcome(true, QStringLiteral("删除成功"));
    case MomentStore::RemoveReply::NotOwner:
        return outcome(false, QStringLiteral("只能删除自己发布的内容"));
    case MomentStore::RemoveReply::NotFound:
        break;
    }
    return outcome(false, QStringLiteral("内容不存在"));
}

} // namespace

void MomentRoutes::install(DevServer &server)
{
    server.soap().add(QStringLiteral("HappyMomentInterface.asmx"), QStringLiteral("happyMomentsDelete"), server.bound(momentRoutesDelete));
    server.routes(QStringLiteral("JSON")).any(QStringLiteral("/babyHappyMoment/getHappyMoment"), server.bound(momentRoutesClassFeed));
    server.routes(QStringLiteral("JSON")).any(QStringLiteral("/babyHappyMoment/getMyHappyMoment"), server.bound(momentRoutesMine));
    server.routes(QStringLiteral("JSON")).post(QStringLiteral("/babyHappyMoment/happyMomentsPublish"), server.bound(momentRoutesPublish));
}

// Each title is drawn once and listed under two names, so "moment-1" and "moment-1-s" carry the
// same bytes. The names follow the order of the titles: a title put in the middle renames the
// pictures after it.
QList<QPair<QString, QByteArray>> MomentRoutes::pictures()
{
    const QStringList titles = {QStringLiteral("户外活动"), QStringLiteral("树叶贴画"), QStringLiteral("植物园"),
                                QStringLiteral("晨间律动"), QStringLiteral("秋游"), QStringLiteral("区角活动"),
                                QStringLiteral("全家福"), QStringLiteral("桂花糕")};
    QList<QPair<QString, QByteArray>> list;
    for (int i = 0; i < titles.size(); ++i) {
        const QByteArray picture = SamplePictures::article(titles.at(i), i + 3);
        list.append({QStringLiteral("moment-%1").arg(i + 1), picture});
        list.append({QStringLiteral("moment-%1-s").arg(i + 1), picture});
    }
    // momentRoutesPublish links this name as the poster of every movie, so the two must change
    // together.
    list.append({QStringLiteral("moment-video"), SamplePictures::article(QStringLiteral("视频"), 2)});
    return list;
}

} // namespace devserver
