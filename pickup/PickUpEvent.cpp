/*
 * Turns one event dictionary, or a child's list of them, into the texts, colours and icon names
 * the screens show, and keeps no state between calls. The state readers go through text() to
 * state(), which sorts the "isCreditCard" text into three states that the label, colour and icon
 * functions branch on. The event lines join the type text with the full or the shortened time. The
 * last functions pick one event from a list or format a day.
 */
#include "pickup/PickUpEvent.h"

#include "core/foundation/CommonKit.h"

#include <QMetaType>

const QColor PickUpEvent::kGreen = QColor(70, 163, 16);

namespace {

// The platform's red.
const QColor kPickUpEventRed = QColor(255, 0, 0);

} // namespace

QString PickUpEvent::text(const QVariantMap &event, const QString &key)
{
    return CommonKit::toStringWithJsonValue(event.value(key));
}

QString PickUpEvent::typeToString(const QString &code)
{
    if (code == QLatin1String("001"))
        return QStringLiteral("早上入园");
    if (code == QLatin1String("002"))
        return QStringLiteral("早上离园");
    if (code == QLatin1String("003"))
        return QStringLiteral("下午入园");
    if (code == QLatin1String("004"))
        return QStringLiteral("下午离园");
    return QStringLiteral("未知");
}

PickUpEvent::State PickUpEvent::state(const QVariantMap &event)
{
    const QString value = text(event, QStringLiteral("isCreditCard"));
    if (value == QLatin1String("1"))
        return State::Punched;
    if (value == QLatin1String("0"))
        return State::NotPunched;
    // A missing key, an empty text or any value other than "1" and "0" ends here, so an event
    // without "isCreditCard" counts as on leave.
    return State::OnLeave;
}

QString PickUpEvent::stateText(const QVariantMap &event)
{
    switch (state(event)) {
    case State::Punched: return QStringLiteral("已打卡");
    case State::NotPunched: return QStringLiteral("未打卡");
    case State::OnLeave: break;
    }
    return QStringLiteral("已请假");
}

QColor PickUpEvent::stateColor(const QVariantMap &event)
{
    // Not punched and on leave share the red, so the colour alone does not tell them apart; the
    // text and the icon do.
    return state(event) == State::Punched ? kGreen : kPickUpEventRed;
}

QString PickUpEvent::rowIcon(const QVariantMap &event)
{
    switch (state(event)) {
    case State::Punched: return QStringLiteral("sign_icon.png");
    case State::NotPunched: return QStringLiteral("nosign_icon.png");
    case State::OnLeave: break;
    }
    return QStringLiteral("leave.png");
}

QString PickUpEvent::popupStateText(const QVariantMap &event)
{
    // Leave is folded into the rest: an event that stateText() calls "已请假" reads "未打卡" here.
    return state(event) == State::Punched ? QStringLiteral("已打卡") : QStringLiteral("未打卡");
}

QColor PickUpEvent::popupStateColor(const QVariantMap &event)
{
    return state(event) == State::Punched ? kGreen : kPickUpEventRed;
}

QString PickUpEvent::timeStrFromString(const QString &time)
{
    if (time.isEmpty())
        return time;
    // Splitting gives at least one part even without a blank, so constLast() has an element to
    // read. "2015-03-09 08:05:31" leaves "08:05:31", whose first two pieces are joined again to
    // "08:05".
    const QString last = time.split(QLatin1Char(' ')).constLast();
    const QStringList pieces = last.split(QLatin1Char(':'));
    // Without hours and minutes there is nothing to shorten.
    if (pieces.size() < 2)
        return last;
    return pieces.at(0) + QLatin1Char(':') + pieces.at(1);
}

namespace {

QString pickUpEventLineWith(const QVariantMap &event, const QString &time)
{
    return PickUpEvent::typeToString(PickUpEvent::text(event, QStringLiteral("attendanceInformation")))
           + QStringLiteral("  ") + time;
}

} // namespace

QString PickUpEvent::eventLine(const QVariantMap &event)
{
    return pickUpEventLineWith(event, timeStrFromString(text(event, QStringLiteral("pickUpTime"))));
}

QString PickUpEvent::wholeEventLine(const QVariantMap &event)
{
    return pickUpEventLineWith(event, text(event, QStringLiteral("pickUpTime")));
}

std::optional<QVariantMap> PickUpEvent::summaryEvent(const QVariantList &events)
{
    if (events.isEmpty())
        return std::nullopt;
    // Walks back from the end, so the last punched event in list order wins: with "isCreditCard"
    // 1, 0, 1, 0 the event at index 2 is returned.
    for (qsizetype i = events.size() - 1; i >= 0; --i) {
        const QVariantMap event = events.at(i).toMap();
        if (CommonKit::toIntegerWithJsonValue(event.value(QStringLiteral("isCreditCard"))) == 1)
            return event;
    }
    return events.constFirst().toMap();
}

std::optional<QVariantMap> PickUpEvent::eventAt(const QVariantList &events, int position)
{
    if (position < 0 || position >= events.size())
        return std::nullopt;
    return events.at(position).toMap();
}

QString PickUpEvent::dateLabelText(const QDate &day)
{
    return QStringLiteral("%1-%2-%3").arg(day.year()).arg(day.month()).arg(day.day());
}

QString PickUpEvent::dayString(const QDate &day, bool fromHistory, const QDateTime &now)
{
    // `day` gives the date and `now` gives its clock time alone: 2015-03-09 with a `now` at
    // 08:05:31 becomes "2015-03-09 08:05:31". An invalid `day` leaves the date part empty.
    const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
    if (fromHistory)
        return date + QStringLiteral(" 23:59:59");
    return date + QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm:ss"));
}
