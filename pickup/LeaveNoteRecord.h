#pragma once

// A leave note as the list request returns it: a plain dictionary with "pkid",
// "startTime", "endTime" and "leaveContent", used as it came. These readers are how every
// screen takes its values out, and the leave times in and out of the server's form.
//
// The server writes a time as "yyyy-MM-dd HH:mm:ss.0"; the app shows and sends it as
// "yyyy-MM-dd HH:mm:ss". A chosen day "yyyy-MM-dd" goes out as its first moment
// ("... 00:00:00") for a start and its last ("... 23:59:59") for an end.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class LeaveNoteRecord {
public:
    LeaveNoteRecord() = delete;

    static const QString kPkid;          // "pkid"
    static const QString kStartTime;     // "startTime"
    static const QString kEndTime;       // "endTime"
    static const QString kLeaveContent;  // "leaveContent"
    // Posted (object nil) after a note was added, changed or deleted.
    static const QString kChangedNotification;  // "Notification_For_deleteLeavingNote"

    // A time without its trailing fractional seconds: "2015-03-09 00:00:00.0" reads
    // "2015-03-09 00:00:00". Only a fraction at the very end goes, so a ".0" inside a text
    // ("10:00:00.05") is never cut into a different time.
    static QString withoutFraction(const QString &time);

    // The day's first and last moment, as the server takes a leave's range.
    static QString dayStart(const QString &day);
    static QString dayEnd(const QString &day);

    // The value of `key` when it is a text, else the empty text (missing, null, a number).
    static QString text(const QVariantMap &record, const QString &key);
    // startTime and endTime as the app shows them (fraction removed).
    static QString startTime(const QVariantMap &record);
    static QString endTime(const QVariantMap &record);
    static QString leaveContent(const QVariantMap &record);
    // "start--end", the way a note's range is written on the list and the detail.
    static QString rangeText(const QString &start, const QString &end);

    // A note's id as the requests send it back: a text as it is, a number in decimal, true
    // or false, and an array or object as its compact JSON; nothing (null) is the empty text.
    static QString idText(const QVariant &pkid);
};

// What a leave-note request reads out of the server's reply: the envelope and, on success,
// the notes. Kept apart from the request so that any bytes can be read without a network.
struct LeaveNotesReply {
    // The body was a JSON object; nothing else was read when it was not.
    bool isObject = false;
    qint64 code = 0;
    // "msg" as a text; null when the reply was not an object.
    QString message;
    // "result" when it is an array (the list's notes), else nothing.
    std::optional<QVariantList> result;

    bool accepted() const { return isObject && code == 200; }

    static LeaveNotesReply read(const QByteArray &body);
};
