#include "tools/devserver/MomentRoutes.h"

#include "tools/devserver/DevServer.h"
#include "tools/devserver/HttpCall.h"
#include "tools/devserver/MomentStore.h"
#include "tools/devserver/Reply.h"
#include "tools/devserver/SamplePictures.h"

#include <httplib.h>

namespace devserver {

namespace {

const QString momentRoutesPraiseType = QStringLiteral("002");

// A post as the lists carry it, seen by `userId`.
QJsonObject momentRoutesShown(DevServer &server, QJsonObject post, const QString &userId)
{
    const QSet<QString> praisers = server.store().praisers(momentRoutesPraiseType, post.value(QStringLiteral("id")).toString());
    post.insert(QStringLiteral("isclick"), praisers.contains(userId) ? QStringLiteral("1") : QStringLiteral("0"));
    post.insert(QStringLiteral("clickcount"), praisers.size());
    post.remove(QStringLiteral("classId"));
    return post;
}

void momentRoutesAnswer(DevServer &server, const HttpCall &call, httplib::Response &res,
                        const std::function<bool(const QJsonObject &)> &keep)
{
    bool pageOk = false, sizeOk = false;
    const int pageNum = call.arg("pageNum").toInt(&pageOk);
    const int pageSize = call.arg("pageSize").toInt(&sizeOk);
    const QString userId = call.arg("userId");
    if (!pageOk || !sizeOk || pageNum < 1 || pageSize < 1 || userId.isEmpty()) {
        Reply::envelope(res, 500, QStringLiteral("参数错误"));
        return;
    }
    const QList<QJsonObject> posts = server.moments().posts(keep);
    QJsonArray lists;
    const qint64 first = qint64(pageNum - 1) * pageSize;
    for (qint64 i = first; i < posts.size() && i < first + pageSize; ++i)
        lists.append(momentRoutesShown(server, posts.at(i), userId));
    const qint64 totalPages = (posts.size() + pageSize - 1) / pageSize;
    Reply::envelope(res, 200, QStringLiteral("查询成功"),
                    server.expand(QJsonValue(QJsonObject{{QStringLiteral("lists"), lists},
                                                         {QStringLiteral("totalpage"), totalPages}})));
}

// A teacher (userRole 3) sees the posts of every class of the school, a parent those of the
// child's class.
void momentRoutesClassFeed(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    const QStringList classes = call.arg("userRole") == QLatin1String("3")
        ? server.moments().classesOfSchool(call.arg("schoolId"))
        : QStringList{server.moments().classOfChild(call.arg("studentId"))};
    momentRoutesAnswer(server, call, res, [classes](const QJsonObject &post) {
        const QString classId = post.value(QStringLiteral("classId")).toString();
        return !classId.isEmpty() && classes.contains(classId);
    });
}

void momentRoutesMine(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    const QString userId = call.arg("userId");
    momentRoutesAnswer(server, call, res, [userId](const QJsonObject &post) {
        return post.value(QStringLiteral("userid")).toString() == userId;
    });
}

} // namespace

void MomentRoutes::install(DevServer &server)
{
    server.routes(QStringLiteral("JSON")).any(QStringLiteral("/babyHappyMoment/getHappyMoment"), server.bound(momentRoutesClassFeed));
    server.routes(QStringLiteral("JSON")).any(QStringLiteral("/babyHappyMoment/getMyHappyMoment"), server.bound(momentRoutesMine));
}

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
    list.append({QStringLiteral("moment-video"), SamplePictures::article(QStringLiteral("视频"), 2)});
    return list;
}

} // namespace devserver
