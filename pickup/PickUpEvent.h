#pragma once

// One card-punch event of a child's day, as both pick-up screens read it: a dictionary of
// the SOAP reply whose values are read as texts (a number stands for its decimal text).
// These readers give what a screen shows of it: the type and state texts, the state's
// colour and icon, the short time and the event line. The day helpers give the label
// and the day string by which both screens ask the server for a day.
//
//   timeLabel->setText(PickUpEvent::eventLine(event));     // "早上入园  08:05"
//   icon->setImage(Image::named(PickUpEvent::rowIcon(event)));

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class PickUpEvent {
public:
    PickUpEvent() = delete;

    enum class State { Punched, NotPunched, OnLeave };

    // The value of `key` as a text: a text as it is, a number in decimal, else "".
    static QString text(const QVariantMap &event, const QString &key);

    // "001" 早上入园, "002" 早上离园, "003" 下午入园, "004" 下午离园, any other "未知".
    static QString typeToString(const QString &code);
    static State state(const QVariantMap &event);
    // "已打卡", "未打卡" or "已请假", in green or the platform's red.
    static QString stateText(const QVariantMap &event);
    static QColor stateColor(const QVariantMap &event);
    // "sign_icon.png", "nosign_icon.png" or "leave.png".
    static QString rowIcon(const QVariantMap &event);
    // The photo pop-up knows only punched ("已打卡", green) and the rest ("未打卡", red).
    static QString popupStateText(const QVariantMap &event);
    static QColor popupStateColor(const QVariantMap &event);

    // "2015-03-09 08:05:31" reads "08:05"; "" stays ""; a last part without ":" stays as it is.
    static QString timeStrFromString(const QString &time);
    // The type text, two blanks and the short time.
    static QString eventLine(const QVariantMap &event);
    // The type text, two blanks and "pickUpTime" as it came: the parent's screen shows the date too.
    static QString wholeEventLine(const QVariantMap &event);

    // The latest punched event ("isCreditCard" reading as the integer 1), else the first;
    // nothing when the child has no events.
    static std::optional<QVariantMap> summaryEvent(const QVariantList &events);
    // The event at 0-based `position`, nothing when the child has fewer.
    static std::optional<QVariantMap> eventAt(const QVariantList &events, int position);

    // "%ld-%ld-%ld" without leading zeros: 2015-3-9.
    static QString dateLabelText(const QDate &day);
    // "yyyy-MM-dd" and " 23:59:59" once a day was chosen, else and the time of `now`.
    static QString dayString(const QDate &day, bool fromHistory, const QDateTime &now);

    static const QColor kGreen;  // RGB 70, 163, 16
};
