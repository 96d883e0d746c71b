/*
 * Answers the SOAP calls for a child's pick-up events and identification from fixed rosters.
 * PickUpRoutes::day generates a whole class's day from the roster, the leave notes and a hash; the
 * teacher call pages through that result, and the parent call picks one child out of it, so both
 * show the same events. The parent and identification calls first check that the child belongs to
 * the caller. Picture addresses keep their placeholder until a handler expands them, and pictures
 * draws the images under the same names.
 */
#include "tools/devserver/PickUpRoutes.h"

#include "tools/devserver/DevServer.h"
#include "tools/devserver/DataStore.h"
#include "tools/devserver/LeaveStore.h"
#include "tools/devserver/RecognizeStore.h"
#include "tools/devserver/SamplePictures.h"

#include <QJsonObject>
#include <QTime>

#include <iterator>

namespace devserver {

namespace {

// Both strings are literals in UTF-8. Ids are plain ASCII and may be read as Latin-1, but names
// must go through fromUtf8.
struct PickUpChild {
    const char *studentId;
    const char *name;
};

// Sample rosters of our own. 71001 and 71003 (大一班) and 71002 (中二班) are the seeded
// children, so their leave notes show on the list.
const PickUpChild kPickUpClass1[] = {
    {"71001", "李小宝"}, {"71003", "张乐乐"}, {"71011", "王小明"}, {"71012", "王子涵"},
    {"71013", "陈一诺"}, {"71014", "刘思源"}, {"71015", "Alice"},  {"71016", "3号"},
    {"71017", "zoe"},    {"71018", "李明轩"}, {"71019", "陈可欣"}, {"71020", ""},
};
const PickUpChild kPickUpClass2[] = {
    {"71002", "李朵朵"}, {"71021", "张雨桐"}, {"71022", "王浩然"}, {"71023", "刘梓萱"},
    {"71024", "陈俊杰"}, {"71025", "Bob"},    {"71026", "张子墨"}, {"71027", "7号"},
    {"71028", "李欣怡"}, {"71029", "刘宇航"}, {"71030", "王语嫣"}, {"71031", "安安"},
};

// Points into a roster and carries its length, since the pointer alone does not know it; the table
// below takes the count from the array itself, so adding a child needs no other change.
struct PickUpClass {
    const char *classId;
    const PickUpChild *children;
    int count;
};
const PickUpClass kPickUpClasses[] = {
    {"61001", kPickUpClass1, int(std::size(kPickUpClass1))},
    {"61002", kPickUpClass2, int(std::size(kPickUpClass2))},
};

// The types and the hours are indexed by the same position, 0 to 3, which is also the range of the
// loop in day. A fifth event needs an entry in both arrays and a longer loop.
const char *const kPickUpTypes[] = {"001", "002", "003", "004"};
// The hour each event usually happens at; the minutes vary by child and day.
const int kPickUpHours[] = {8, 11, 14, 17};
// Shared by pickUpEvent, which picks a variant from 0 to 5, and pictures, which draws that many,
// so each address made has its picture.
constexpr int kPickUpPhotoVariants = 6;

// FNV-1a: the same child and day give the same events in every run.
quint32 pickUpHash(const QString &text)
{
    // The product wraps around at 32 bits, which is part of the algorithm and well defined for an
    // unsigned type. Whole UTF-16 units are mixed in, not bytes; for the ASCII text passed here
    // that makes no difference.
    quint32 hash = 2166136261u;
    for (const QChar c : text) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    return hash;
}

// On failure "msg" is a text, while on success the handlers put an array there, so "result" has to
// be read first.
QJsonObject pickUpFail(const QString &message)
{
    return {{QStringLiteral("result"), QStringLiteral("fail")}, {QStringLiteral("msg"), message}};
}

QJsonObject pickUpEvent(const PickUpChild &child, int position, const QDate &day, const QDateTime &now,
                        const QList<LeaveNote> &leaves)
{
    // Starts as an event without a punch, "isCreditCard" "0" and empty texts, so every event
    // carries all the fields whichever way it returns. A leave turns the state to "2" and a punch
    // to "1".
    QJsonObject event{{QStringLiteral("attendanceInformation"), QString::fromLatin1(kPickUpTypes[position])},
                      {QStringLiteral("isCreditCard"), QStringLiteral("0")},
                      {QStringLiteral("pickUpTime"), QString()},
                      {QStringLiteral("photosSmallUrl"), QString()},
                      {QStringLiteral("photosBigUrl"), QString()},
                      {QStringLiteral("startTime"), QString()},
                      {QStringLiteral("endTime"), QString()},
                      {QStringLiteral("leaveContent"), QString()}};
    // Leave is decided before the punch, so all four events of such a day are marked as leave and
    // none has a time or photos. When several notes cover the day, only the first is shown.
    if (!leaves.isEmpty()) {
        const LeaveNote &note = leaves.constFirst();
        event.insert(QStringLiteral("isCreditCard"), QStringLiteral("2"));
        event.insert(QStringLiteral("startTime"), LeaveStore::serverTime(note.begin));
        event.insert(QStringLiteral("endTime"), LeaveStore::serverTime(note.stop));
        event.insert(QStringLiteral("leaveContent"), note.content);
        return event;
    }
    // The position is part of the text, so the four events of a child's day are hashed separately.
    const quint32 hash = pickUpHash(QString::fromLatin1(child.studentId) + day.toString(Qt::ISODate)
                                    + QString::number(position));
    // Minutes run from 0 to 49 and seconds from 0 to 59, so an event stays within its hour. At
    // position 1 a hash of 10034 gives 11:34:20; its remainder by 7 is 3, so it is not missed.
    const QDateTime at(day, QTime(kPickUpHours[position], int(hash % 50), int(hash / 50 % 60)));
    // About one event in seven is missed; nothing is punched before it happens.
    if (hash % 7 == 0 || at > now)
        return event;
    // Minutes and seconds repeat every 50 * 60 = 3000 values, so dividing by 3000 takes the photo
    // from the part of the hash they do not use. The hash 10034 gives variant 3, for the small and
    // the big picture alike.
    const int variant = int(hash / 3000 % kPickUpPhotoVariants);
    event.insert(QStringLiteral("isCreditCard"), QStringLiteral("1"));
    event.insert(QStringLiteral("pickUpTime"), at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    event.insert(QStringLiteral("photosSmallUrl"), QStringLiteral("{RESOURCE}/pictures/punch-small-%1.png").arg(variant));
    event.insert(QStringLiteral("photosBigUrl"), QStringLiteral("{RESOURCE}/pictures/punch-big-%1.png").arg(variant));
    return event;
}

QJsonObject pickUpTeacherDay(DevServer &server, const SoapCall &call)
{
    // Only the first ten characters are parsed, so a time after the date does no harm.
    const QDate day = QDate::fromString(call.field("data").left(10), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return pickUpFail(QStringLiteral("日期格式错误"));
    const std::optional<QJsonArray> children =
        PickUpRoutes::day(call.field("classId"), day, QDateTime::currentDateTime(), server.leaves());
    if (!children)
        return pickUpFail(QStringLiteral("班级不存在"));
    bool startOk = false;
    bool limitOk = false;
    // A negative start counts as 0, and so does one that is not a number. Without a readable limit
    // the rest of the class is sent; a limit of 0 or less gives an empty page.
    const int start = std::max(0, call.field("start").toInt(&startOk));
    const int limit = call.field("limit").toInt(&limitOk);
    QJsonArray page;
    // With start 10 and limit 5, a class of twelve gives the children at indexes 10 and 11.
    // Addresses are expanded only for the children that are sent.
    for (int i = startOk ? start : 0; i < children->size() && (!limitOk || page.size() < limit); ++i)
        page.append(server.expand(children->at(i)));
    return {{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("msg"), page}};
}

// The caller's own child, by the whole user id: a parent role of the account that holds it.
bool pickUpIsParentOf(DevServer &server, const QString &userId, const QString &childId)
{
    const auto account = server.store().accountByUserId(userId);
    if (!account)
        return false;
    for (const Role &role : account->roles) {
        // The part before the first "$" names the role, and the child must be listed under that
        // very role; a child held by another role of the same account is not enough. An id without
        // "$" is compared whole.
        if (role.userId == userId.section(QLatin1Char('$'), 0, 0) && role.childIds.contains(childId))
            return true;
    }
    return false;
}

// The child's four events of the day from the class list's generator, each with the
// child's name and head photo.
QJsonObject pickUpParentDay(DevServer &server, const SoapCall &call)
{
    const QString babyId = call.field("babyId");
    if (!pickUpIsParentOf(server, call.field("userId"), babyId))
        return pickUpFail(QStringLiteral("无权查看该学生"));
    const QDate day = QDate::fromString(call.field("date").left(10), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return pickUpFail(QStringLiteral("日期格式错误"));
    for (const PickUpClass &pickUpClass : kPickUpClasses) {
        // The class id comes from the roster table itself, so day finds it and the result can be
        // used without a check.
        const std::optional<QJsonArray> children =
            PickUpRoutes::day(QString::fromLatin1(pickUpClass.classId), day, QDateTime::currentDateTime(), server.leaves());
        for (int i = 0; i < pickUpClass.count; ++i) {
            if (babyId != QLatin1String(pickUpClass.children[i].studentId))
                continue;
            // day adds one object per child in roster order, so the roster index is also the index
            // into its result.
            const QJsonObject child = children->at(i).toObject();
            QJsonArray events;
            for (const QJsonValue &value : child.value(QStringLiteral("attendanceInformationList")).toArray()) {
                QJsonObject event = value.toObject();
                // The generator keeps name and head photo on the child, so they are copied into
                // each event here, before the expansion that turns the photo's placeholder into an
                // address.
                event.insert(QStringLiteral("name"), child.value(QStringLiteral("name")));
                event.insert(QStringLiteral("headPhoto"), child.value(QStringLiteral("headPhoto")));
                events.append(server.expand(event));
            }
            return {{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("msg"), events}};
        }
    }
    // The caller's child is on no roster: a success with an empty list, not a failure.
    return {{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("msg"), QJsonArray()}};
}

// The child with its class, kindergarten, face photo and pick-up persons.
QJsonObject pickUpIdentification(DevServer &server, const SoapCall &call)
{
    const QString babyId = call.field("babyId");
    if (!pickUpIsParentOf(server, call.field("userId"), babyId))
        return pickUpFail(QStringLiteral("无权查看该学生"));
    // Both stay empty for a child on no roster; the reply is still a success, with whatever face
    // photo and persons the recognize store gives.
    QString name;
    QString className;
    for (const PickUpClass &pickUpClass : kPickUpClasses) {
        for (int i = 0; i < pickUpClass.count; ++i) {
            if (babyId == QLatin1String(pickUpClass.children[i].studentId)) {
                name = QString::fromUtf8(pickUpClass.children[i].name);
                // Any class other than 61001 is named 中二班, so a third roster would need its own
                // name here.
                className = QLatin1String(pickUpClass.classId) == QLatin1String("61001") ? QStringLiteral("大一班")
                                                                                           : QStringLiteral("中二班");
            }
        }
    }
    const QJsonObject child{{QStringLiteral("headURL"), server.recognize().headPhoto(babyId)},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("className"), className},
                            {QStringLiteral("schoolName"), QStringLiteral("晨光幼儿园")},
                            {QStringLiteral("parents"), server.recognize().persons(babyId)}};
    return {{QStringLiteral("result"), QStringLiteral("success")},
            {QStringLiteral("msg"), QJsonArray{server.expand(QJsonValue(child))}}};
}

} // namespace

// The present time is passed in, so one call judges all its events by the same moment and a caller
// can choose it.
std::optional<QJsonArray> PickUpRoutes::day(const QString &classId, const QDate &day, const QDateTime &now,
                                            const LeaveStore &leaves)
{
    for (const PickUpClass &pickUpClass : kPickUpClasses) {
        if (classId != QLatin1String(pickUpClass.classId))
            continue;
        QJsonArray out;
        for (int i = 0; i < pickUpClass.count; ++i) {
            const PickUpChild &child = pickUpClass.children[i];
            // The notes are fetched once for each child and handed to all four events.
            const QList<LeaveNote> notes = leaves.notesOn(QString::fromLatin1(child.studentId), day);
            QJsonArray events;
            for (int position = 0; position < 4; ++position)
                events.append(pickUpEvent(child, position, day, now, notes));
            out.append(QJsonObject{
                {QStringLiteral("name"), QString::fromUtf8(child.name)},
                {QStringLiteral("headPhoto"), QStringLiteral("{RESOURCE}/pictures/pickup-head-%1.png").arg(i % 4)},
                {QStringLiteral("attendanceInformationList"), events}});
        }
        return out;
    }
    return std::nullopt;
}

// The names must match those that day and pickUpEvent write into the addresses, without the
// ".png". It makes four heads and two pictures for each of the six punch variants, 16 in all.
QList<QPair<QString, QByteArray>> PickUpRoutes::pictures()
{
    QList<QPair<QString, QByteArray>> out;
    const char *const names[] = {"晨晨", "乐乐", "朵朵", "小宝"};
    for (int i = 0; i < 4; ++i)
        out.append({QStringLiteral("pickup-head-%1").arg(i), SamplePictures::avatar(QString::fromUtf8(names[i]), i + 5)});
    for (int i = 0; i < kPickUpPhotoVariants; ++i) {
        out.append({QStringLiteral("punch-small-%1").arg(i), SamplePictures::avatar(QStringLiteral("打卡"), i)});
        out.append({QStringLiteral("punch-big-%1").arg(i), SamplePictures::article(QStringLiteral("门口打卡"), i)});
    }
    return out;
}

// Each handler is bound to a service and operation name; the identification belongs to a different
// service than the two event lists.
void PickUpRoutes::install(DevServer &server)
{
    server.soap().add(QStringLiteral("BabySafelyInterface.asmx"), QStringLiteral("safelyShuttleTeacher"),
                      server.bound(pickUpTeacherDay));
    server.soap().add(QStringLiteral("BabySafelyInterface.asmx"), QStringLiteral("safelyShuttleParent"),
                      server.bound(pickUpParentDay));
    server.soap().add(QStringLiteral("IdentificationInterface.asmx"), QStringLiteral("getIdentification"),
                      server.bound(pickUpIdentification));
}

} // namespace devserver
