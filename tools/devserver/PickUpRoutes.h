#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace devserver {

class DevServer;
class LeaveStore;

// The teacher's pick-up day ("BabySafelyInterface.asmx" / "safelyShuttleTeacher"): a
// roster of twelve children for each of the classes 大一班 (61001) and 中二班 (61002), each
// with four card-punch events a day made from the child and the day, so a day always
// reads the same. Children whose leave note covers the day are on leave; days after today
// are not punched; today is punched only up to the present time.
class PickUpRoutes {
public:
    static void install(DevServer &server);
    // The head and punch pictures, drawn at start: name (as served under /pictures/) and PNG.
    static QList<QPair<QString, QByteArray>> pictures();
    // The class's children for `day` as the reply's "msg" holds them; nothing for an
    // unknown class. Picture addresses hold the "{RESOURCE}" placeholder.
    static std::optional<QJsonArray> day(const QString &classId, const QDate &day, const QDateTime &now,
                                         const LeaveStore &leaves);
};

} // namespace devserver
