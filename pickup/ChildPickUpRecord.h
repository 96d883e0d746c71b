#pragma once

// One child of the teacher's pick-up list: a dictionary with "name", "headPhoto" and
// "attendanceInformationList" (the child's pick-up events of the day, first position
// first), used as it came. SafePickUpReply reads the "safelyShuttleTeacher" reply into
// these records; it takes the reply's bytes so any body can be read without a network.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class ChildPickUpRecord {
public:
    ChildPickUpRecord() = delete;

    static QString name(const QVariantMap &child);
    static QString headPhoto(const QVariantMap &child);
    // The child's events that are dictionaries, in reply order.
    static QVariantList events(const QVariantMap &child);
};

struct SafePickUpReply {
    enum class Kind {
        Unreadable,  // no body, not XML, no result element, not a JSON object, or an empty one
        Refused,     // "result" other than "success"
        Loaded,      // "success": `children` holds the day's children (maybe none)
    };
    Kind kind = Kind::Unreadable;
    // The child records that are dictionaries, in reply order; empty unless Loaded.
    QVariantList children;

    static constexpr const char *kOperation = "safelyShuttleTeacher";

    // A reply body as the server sent it.
    static SafePickUpReply read(const QByteArray &body);
    // The JSON of "safelyShuttleTeacherResult" (invalid when there was none).
    static SafePickUpReply fromJson(const QVariant &json);
};
