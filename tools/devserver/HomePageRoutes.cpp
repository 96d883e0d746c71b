/*
 * Builds the replies of the home page's SOAP operations, computing each from the stores at the
 * time of the call, with nothing kept in between. The teacher's and the parent's handler both
 * start from homePageEntryOf, which ties the caller's user id to the requested class or child;
 * without an entry they answer a failure. The entry's class id then selects the circulars, the
 * newest comment and, for a teacher, the attendance counts, while a parent's dishes are looked up
 * by the child's id. install registers the handlers with the server's SOAP table.
 */
#include "tools/devserver/HomePageRoutes.h"

#include "tools/devserver/CommentStore.h"
#include "tools/devserver/CookbookRoutes.h"
#include "tools/devserver/DataStore.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/MomentStore.h"
#include "tools/devserver/NoticeStore.h"
#include "tools/devserver/PickUpRoutes.h"
#include "tools/devserver/SoapRoutes.h"

#include <QDate>
#include <QJsonArray>
#include <QLocale>

#include <algorithm>

namespace devserver {

namespace {

// Here "msg" is a plain string, while the success replies put an object under the same key, so a
// client has to look at "result" before reading it.
QJsonObject homePageFail(const QString &msg)
{
    return {{QStringLiteral("result"), QStringLiteral("fail")}, {QStringLiteral("msg"), msg}};
}

// The class entry of the request (as the login lists it): a teacher's own class ("Id" a
// class id), or the class of a parent's own child ("Id" the child's id).
std::optional<QJsonObject> homePageEntryOf(DevServer &server, const SoapCall &call, bool teacher)
{
    const auto account = server.store().accountByUserId(call.field("userId"));
    if (!account)
        return std::nullopt;
    // The lookup above takes the whole field, but roles carry the bare id, so "17$02" is cut to
    // "17" for the comparison below. An id without "$" stays as it is.
    const QString serverId = call.field("userId").section(QLatin1Char('$'), 0, 0);
    const QString id = call.field("Id");
    for (const Role &role : account->roles) {
        // The role number decides which list must hold "Id": 3 goes with class ids, 4 with child
        // ids. A person who is both teacher and parent therefore can't reach a child's page
        // through the teacher role, or the other way round.
        const bool mine = teacher ? role.roleId == 3 && role.classIds.contains(id) : role.roleId == 4 && role.childIds.contains(id);
        if (role.userId != serverId || !mine)
            continue;
        for (const QJsonValue &entry : server.store().classEntries(*account, role)) {
            // A parent's entry is matched by "classRoleId", which holds the child's id. The caller
            // then takes "classId" from the entry found, and that is how a child's id leads to its
            // class.
            const QString key = teacher ? QStringLiteral("classId") : QStringLiteral("classRoleId");
            if (entry.toObject().value(key).toString() == id)
                return entry.toObject();
        }
    }
    return std::nullopt;
}

// Keeps the store's order and stops at the limit. A "limit" that is missing or not a number
// reaches this as 0 and gives an empty list, as does a negative one.
QJsonArray homePageCirculars(DevServer &server, const QString &classId, int limit)
{
    QJsonArray circulars;
    for (const QJsonObject &notice : server.notices().notices(classId)) {
        if (circulars.size() >= limit)
            break;
        // A notice without a "fileType" reads as 0 and so goes out as "001"; 2 becomes "002" and
        // other numbers "003".
        const int fileType = notice.value(QStringLiteral("fileType")).toInt();
        // Split at the first space: "2024-03-05 08:30:00" gives the date "2024-03-05" and the time
        // "08:30:00". A text without a space is all date and leaves the time empty.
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
    // A class without comments still gets all three keys, with empty values.
    if (posts.isEmpty())
        return {{QStringLiteral("date"), QString()}, {QStringLiteral("content"), QString()}, {QStringLiteral("topic"), QJsonArray()}};
    // Takes the first post as the latest, so this relies on the order in which postsOfClass
    // returns them.
    const QJsonObject post = posts.first();
    QJsonArray topic;
    for (const QJsonValue &value : post.value(QStringLiteral("topic")).toArray()) {
        QJsonObject reply = value.toObject();
        // The stored key really is spelled "vieopath" and stays in the reply beside the new one. A
        // reply without it gets no "videopath" either, because inserting an undefined value
        // removes the key.
        reply.insert(QStringLiteral("videopath"), reply.value(QStringLiteral("vieopath")));
        topic.append(reply);
    }
    // Expanding the finished object as a whole also reaches placeholders such as {RESOURCE} inside
    // the nested replies.
    return server.expand(QJsonValue(QJsonObject{{QStringLiteral("date"), post.value(QStringLiteral("date"))},
                                                {QStringLiteral("content"), post.value(QStringLiteral("content"))},
                                                {QStringLiteral("topic"), topic}}))
        .toObject();
}

// Today's attendance of a class as its pick-up list shows it at this moment: a child with a
// punched card is there; one on leave, or not punched yet, is not. {present, absent}.
std::pair<int, int> homePageAttendance(DevServer &server, const QString &classId, const QDateTime &now)
{
    const std::optional<QJsonArray> children = PickUpRoutes::day(classId, now.date(), now, server.leaves());
    // A class with no pick-up list for the day counts as nobody present and nobody absent.
    if (!children)
        return {0, 0};
    int present = 0;
    for (const QJsonValue &child : *children) {
        const QJsonArray events = child.toObject().value(QStringLiteral("attendanceInformationList")).toArray();
        // any_of adds 0 or 1 per child, so one with both an arrival and a departure punched counts
        // once. With 20 children listed and 17 of them punched, the result is {17, 3}. The flag is
        // compared as text, so a numeric 1 would not count.
        present += std::any_of(events.begin(), events.end(), [](const QJsonValue &event) {
            return event.toObject().value(QStringLiteral("isCreditCard")).toString() == QLatin1String("1");
        });
    }
    return {present, int(children->size()) - present};
}

QJsonObject homePageTeacher(DevServer &server, const SoapCall &call)
{
    const auto entry = homePageEntryOf(server, call, true);
    if (!entry)
        return homePageFail(QStringLiteral("参数不正确"));
    const QString classId = entry->value(QStringLiteral("classId")).toString();
    // Read once and passed to each count, so that the class figures, the kindergarten figures and
    // the date in the reply belong to the same moment, even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const auto [present, absent] = homePageAttendance(server, classId, now);
    int schoolPresent = 0;
    int schoolAbsent = 0;
    // Sums the same count over the classes of the kindergarten, so the totals follow the rule used
    // for the single class.
    for (const QString &schoolClass : server.moments().classesOfSchool(entry->value(QStringLiteral("schoolId")).toString())) {
        const auto [classPresent, classAbsent] = homePageAttendance(server, schoolClass, now);
        schoolPresent += classPresent;
        schoolAbsent += classAbsent;
    }
    return {{QStringLiteral("result"), QStringLiteral("success")},
            {QStringLiteral("msg"),
             QJsonObject{{QStringLiteral("circulars"), homePageCirculars(server, classId, call.field("limit").toInt())},
                         {QStringLiteral("teachertopic"), homePageTopic(server, classId)},
                         {QStringLiteral("schoolmeetnum"), schoolPresent},
                         {QStringLiteral("schoolmissnum"), schoolAbsent},
                         {QStringLiteral("schoolname"), entry->value(QStringLiteral("schoolName"))},
                         {QStringLiteral("meetnum"), present},
                         {QStringLiteral("missnum"), absent},
                         {QStringLiteral("classname"), entry->value(QStringLiteral("className"))},
                         {QStringLiteral("date"), now.toString(QStringLiteral("yyyy-MM-dd"))}}}};
}

// The cookbook row: today's dishes of the child's cookbook, its first dish's picture; both
// empty when the child has no cookbook or nothing is cooked today.
QJsonObject homePageParent(DevServer &server, const SoapCall &call)
{
    const auto entry = homePageEntryOf(server, call, false);
    if (!entry)
        return homePageFail(QStringLiteral("参数不正确"));
    const QString classId = entry->value(QStringLiteral("classId")).toString();
    // One date serves both the printed day and the dish lookup, so the two can't disagree at
    // midnight.
    const QDate today = QDate::currentDate();
    // Gives for example "3月5日 星期二": no leading zeros, and the weekday in Chinese whatever locale
    // the machine uses.
    const QString date = QStringLiteral("%1月%2日 %3").arg(today.month()).arg(today.day())
                             .arg(QLocale(QLocale::Chinese, QLocale::China).dayName(today.dayOfWeek()));
    // A child without a cookbook becomes an empty array here, so the code below needs no separate
    // case: the joined names and the picture come out as empty strings.
    const QJsonArray dishes = CookbookRoutes::dishes(server, call.field("Id"), today).value_or(QJsonArray());
    QStringList names;
    for (const QJsonValue &dish : dishes)
        names << dish.toObject().value(QStringLiteral("word")).toString();
    const QString picture = dishes.isEmpty() ? QString() : dishes.first().toObject().value(QStringLiteral("pictures")).toString();
    return {{QStringLiteral("result"), QStringLiteral("success")},
            {QStringLiteral("msg"),
             QJsonObject{{QStringLiteral("circulars"), homePageCirculars(server, classId, call.field("limit").toInt())},
                         {QStringLiteral("teachertopic"), homePageTopic(server, classId)},
                         {QStringLiteral("foodpic"), picture},
                         {QStringLiteral("foodname"), names.join(QStringLiteral("、"))},
                         {QStringLiteral("date"), date}}}};
}

// Needs no account: it echoes the "id" it was sent and looks nothing up.
QJsonObject homePageDevice(DevServer &, const SoapCall &call)
{
    return {{QStringLiteral("result"), QStringLiteral("success")},
            {QStringLiteral("msg"), QJsonObject{{QStringLiteral("device"), QStringLiteral("none")}, {QStringLiteral("id"), call.field("id")}}}};
}

} // namespace

// The operation names are what a request is matched against, so they must stay exactly as the app
// sends them.
void HomePageRoutes::install(DevServer &server)
{
    SoapRoutes &soap = server.soap();
    const QString service = QStringLiteral("UserInterface.asmx");
    soap.add(service, QStringLiteral("teachersHomePageV1"), server.bound(homePageTeacher));
    soap.add(service, QStringLiteral("parentsHomePage"), server.bound(homePageParent));
    soap.add(service, QStringLiteral("getDevice"), server.bound(homePageDevice));
}

} // namespace devserver
