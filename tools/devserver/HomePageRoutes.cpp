#include "tools/devserver/HomePageRoutes.h"

#include "tools/devserver/CommentStore.h"
#include "tools/devserver/DataStore.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/NoticeStore.h"
#include "tools/devserver/SoapRoutes.h"

#include <QDate>
#include <QJsonArray>
#include <QLocale>

namespace devserver {

namespace {

QJsonObject homePageFail(const QString &msg)
{
    return {{QStringLiteral("result"), QStringLiteral("fail")}, {QStringLiteral("msg"), msg}};
}

// The class of the request: a teacher's own class ("Id" a class id), or the class of a
// parent's own child ("Id" the child's id).
std::optional<QString> homePageClassOf(DevServer &server, const SoapCall &call, bool teacher)
{
    const auto account = server.store().accountByUserId(call.field("userId"));
    if (!account)
        return std::nullopt;
    const QString serverId = call.field("userId").section(QLatin1Char('$'), 0, 0);
    const QString id = call.field("Id");
    for (const Role &role : account->roles) {
        if (role.userId != serverId)
            continue;
        if (teacher && role.roleId == 3 && role.classIds.contains(id))
            return id;
        if (!teacher && role.roleId == 4 && role.childIds.contains(id)) {
            for (const QJsonValue &entry : server.store().classEntries(*account, role)) {
                if (entry.toObject().value(QStringLiteral("classRoleId")).toString() == id)
                    return entry.toObject().value(QStringLiteral("classId")).toString();
            }
        }
    }
    return std::nullopt;
}

QJsonArray homePageCirculars(DevServer &server, const QString &classId, int limit)
{
    QJsonArray circulars;
    for (const QJsonObject &notice : server.notices().notices(classId)) {
        if (circulars.size() >= limit)
            break;
        const int fileType = notice.value(QStringLiteral("fileType")).toInt();
        const QString time = notice.value(QStringLiteral("time")).toString();
        circulars.append(QJsonObject{{QStringLiteral("circulartype"), fileType == 0   ? QStringLiteral("001")
                                                                       : fileType == 2 ? QStringLiteral("002")
                                                                                       : QStringLiteral("003")},
                                     {QStringLiteral("circularcontent"), notice.value(QStringLiteral("content"))},
                                     {QStringLiteral("circulardate"), time.section(QLatin1Char(' '), 0, 0)},
                                     {QStringLiteral("circulartime"), time.section(QLatin1Char(' '), 1)}});
    }
    return circulars;
}

// The latest comment of the class with its replies, their clip under "videopath" as the
// home page names it.
QJsonObject homePageTopic(DevServer &server, const QString &classId)
{
    const QList<QJsonObject> posts = server.comments().postsOfClass(CommentStore::Kind::Comment, classId);
    if (posts.isEmpty())
        return {{QStringLiteral("date"), QString()}, {QStringLiteral("content"), QString()}, {QStringLiteral("topic"), QJsonArray()}};
    const QJsonObject post = posts.first();
    QJsonArray topic;
    for (const QJsonValue &value : post.value(QStringLiteral("topic")).toArray()) {
        QJsonObject reply = value.toObject();
        reply.insert(QStringLiteral("videopath"), reply.value(QStringLiteral("vieopath")));
        topic.append(reply);
    }
    const QDate day = QDate::currentDate().addDays(-post.value(QStringLiteral("daysAgo")).toInt());
    return server.expand(QJsonValue(QJsonObject{{QStringLiteral("date"), day.toString(QStringLiteral("yyyy-MM-dd"))},
                                                {QStringLiteral("content"), post.value(QStringLiteral("content"))},
                                                {QStringLiteral("topic"), topic}}))
        .toObject();
}

// A class's children present today, drawn from the class id so a day always reads the same.
std::pair<int, int> homePageAttendance(const QString &key, int size)
{
    const int absent = int(qHash(key + QDate::currentDate().toString(Qt::ISODate)) % 4);
    return {size - absent, absent};
}

QJsonObject homePageTeacher(DevServer &server, const SoapCall &call)
{
    const auto classId = homePageClassOf(server, call, true);
    if (!classId)
        return homePageFail(QStringLiteral("参数不正确"));
    const auto [present, absent] = homePageAttendance(*classId, 30);
    const auto [schoolPresent, schoolAbsent] = homePageAttendance(call.field("schoolId"), 180);
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString className = *classId == QLatin1String("61002") ? QStringLiteral("中二班") : QStringLiteral("大一班");
    return {{QStringLiteral("result"), QStringLiteral("success")},
            {QStringLiteral("msg"),
             QJsonObject{{QStringLiteral("circulars"), homePageCirculars(server, *classId, call.field("limit").toInt())},
                         {QStringLiteral("teachertopic"), homePageTopic(server, *classId)},
                         {QStringLiteral("schoolmeetnum"), schoolPresent},
                         {QStringLiteral("schoolmissnum"), schoolAbsent},
                         {QStringLiteral("schoolname"), QStringLiteral("阳光实验幼儿园")},
                         {QStringLiteral("meetnum"), present},
                         {QStringLiteral("missnum"), absent},
                         {QStringLiteral("classname"), className},
                         {QStringLiteral("date"), date}}}};
}

QJsonObject homePageParent(DevServer &server, const SoapCall &call)
{
    const auto classId = homePageClassOf(server, call, false);
    if (!classId)
        return homePageFail(QStringLiteral("参数不正确"));
    const QDate today = QDate::currentDate();
    const QString date = QStringLiteral("%1月%2日 %3").arg(today.month()).arg(today.day())
                             .arg(QLocale(QLocale::Chinese, QLocale::China).dayName(today.dayOfWeek()));
    const bool weekend = today.dayOfWeek() > 5;
    return {{QStringLiteral("result"), QStringLiteral("success")},
            {QStringLiteral("msg"),
             QJsonObject{{QStringLiteral("circulars"), homePageCirculars(server, *classId, call.field("limit").toInt())},
                         {QStringLiteral("teachertopic"), homePageTopic(server, *classId)},
                         {QStringLiteral("foodpic"), weekend ? QString() : server.expand(QStringLiteral("{RESOURCE}/pictures/comment-4.png"))},
                         {QStringLiteral("foodname"), weekend ? QString() : QStringLiteral("番茄炒蛋、清蒸鱼、紫菜蛋花汤")},
                         {QStringLiteral("date"), date}}}};
}

QJsonObject homePageDevice(DevServer &, const SoapCall &call)
{
    return {{QStringLiteral("result"), QStringLiteral("success")},
            {QStringLiteral("msg"), QJsonObject{{QStringLiteral("device"), QStringLiteral("none")}, {QStringLiteral("id"), call.field("id")}}}};
}

} // namespace

void HomePageRoutes::install(DevServer &server)
{
    SoapRoutes &soap = server.soap();
    const QString service = QStringLiteral("UserInterface.asmx");
    soap.add(service, QStringLiteral("teachersHomePageV1"), server.bound(homePageTeacher));
    soap.add(service, QStringLiteral("parentsHomePage"), server.bound(homePageParent));
    soap.add(service, QStringLiteral("getDevice"), server.bound(homePageDevice));
}

} // namespace devserver
