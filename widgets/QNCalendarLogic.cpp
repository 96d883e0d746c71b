/*
 * Works out which days a month page or week strip shows, keeps the results in cache files and
 * tracks today and the selected day. A move selects the date, then getPage reads the cache file in
 * the background and checks it. A sound page goes straight to the callback on the main thread,
 * while anything else goes through recalculate, which computes the page, updates the fields, calls
 * back and rewrites the file. The page functions and checks are static and work only on their
 * arguments, so the background work can call them without touching the object's fields.
 */
#include "widgets/QNCalendarLogic.h"

#include "widgets/NSDateCalendar.h"
#include "widgets/QNPlistFileManager.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTime>

#include <algorithm>

const QString QNCalendarLogic::UpdateTodayNotification = QStringLiteral("updateTodayNotification");
const QString QNCalendarLogic::UpdateSelectedDateNotification = QStringLiteral("UpdateSelectedDateNotification");
const QString QNCalendarLogic::CacheFolderName = QStringLiteral("QNCalendarData");

namespace {

using Days = QList<QNCalendarDate>;

// A count of 0 gives an empty list, which is how a page without leading or trailing days comes
// out.
Days daysOf(const QDate &first, int count)
{
    Days days;
    days.reserve(count);
    for (int i = 0; i < count; ++i)
        days.append(QNCalendarDate::dateFromQDate(first.addDays(i)));
    return days;
}

QDate logicFirstOfMonth(const QDate &date) { return QDate(date.year(), date.month(), 1); }

QDate lastOfMonth(const QDate &date) { return QDate(date.year(), date.month(), date.daysInMonth()); }

// First day of the date's week row inside its month.
QDate firstInWeekRow(const QDate &date)
{
    // Comparing months is enough, as the Sunday lies at most six days back. For Wednesday 1
    // October 2025 the Sunday is 28 September, so the row starts on 1 October; for 8 October it
    // starts on Sunday the 5th.
    const QDate sunday = NSDateCalendar::sundayOfWeek(date);
    return sunday.month() == date.month() ? sunday : logicFirstOfMonth(date);
}

bool inMonthOf(const QNCalendarDate &day, const QDate &month)
{
    // The year counts too, so the same month of another year does not pass.
    return day.year() == month.year() && day.month() == month.month();
}

// These keys are part of the cache file format. After a rename, existing files would read as three
// empty lists, fail the page check and be computed again.
const QString kPrevious = QStringLiteral("previous");
const QString kSelected = QStringLiteral("selected");
const QString kFollowing = QStringLiteral("following");

// The shape every page has: consecutive days from a Sunday to a Saturday, the unit's own days
// in `month`, the leading ones in the month before it and the trailing ones in the month after.
bool isSoundPage(const QNCalendarLogic::UnitDays &days, const QDate &month)
{
    const Days all = days.previous + days.selected + days.following;
    // An empty unit is refused first, because the code below and the callers take the first day
    // without asking again.
    if (days.selected.isEmpty())
        return false;
    // Stays invalid until the first day has been read, so that day sets the start and each later
    // one must follow directly. An unreadable entry comes back as 0, 0, 0, which is no valid date
    // and fails here as well.
    QDate expected;
    for (const QNCalendarDate &day : all) {
        const QDate date = day.toQDate();
        if (!date.isValid() || (expected.isValid() && date != expected))
            return false;
        expected = date.addDays(1);
    }
    if (NSDateCalendar::weekdayOf(all.first().toQDate()) != 1 || NSDateCalendar::weekdayOf(all.last().toQDate()) != 7)
        return false;
    // Stepping from the 1st keeps addMonths from clamping a day such as the 31st, and it carries
    // the year: the month before January 2026 is December 2025.
    const QDate before = logicFirstOfMonth(month).addMonths(-1);
    const QDate after = logicFirstOfMonth(month).addMonths(1);
    return std::all_of(days.previous.begin(), days.previous.end(), [&](const auto &d) { return inMonthOf(d, before); })
           && std::all_of(days.selected.begin(), days.selected.end(), [&](const auto &d) { return inMonthOf(d, month); })
           && std::all_of(days.following.begin(), days.following.end(), [&](const auto &d) { return inMonthOf(d, after); });
}

QVariantList listOf(const Days &days)
{
    QVariantList list;
    for (const QNCalendarDate &day : days)
        list.append(day.dictionary());
    return list;
}

Days daysFrom(const QVariant &value)
{
    Days days;
    // An entry that is not a dictionary turns into an empty map and so into the day 0, 0, 0.
    // Nothing is dropped here; isSoundPage turns such a page down later.
    for (const QVariant &entry : value.toList())
        days.append(QNCalendarDate::initWithDictionary(entry.toMap()));
    return days;
}

} // namespace

QNCalendarLogic::QNCalendarLogic(QObject *parent)
    : QObject(parent)
{
    // One reading of the clock serves both dates, so they cannot fall on different days when
    // midnight passes between the two calls. Both fields are still invalid here, so each setter
    // stores the value and posts.
    const QDateTime now = QDateTime::currentDateTime();
    setToday(now);
    setSelectedDate(now);
    platform::NotificationCenter::defaultCenter().addObserver(this, platform::Application::SignificantTimeChangeNotification,
                                                              [this](const platform::Notification &) { updateToday(); });
}

QNCalendarLogic::~QNCalendarLogic()
{
    // The observer's lambda holds a bare `this`, so it has to be gone before the object is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

QNCalendarLogic *QNCalendarLogic::defaultCalendarLogic()
{
    // The application object owns the instance and deletes it with its other children. The
    // QPointer then turns null instead of dangling, and a later call makes a new instance.
    static QPointer<QNCalendarLogic> shared;
    if (!shared)
        shared = new QNCalendarLogic(QCoreApplication::instance());
    return shared;
}

void QNCalendarLogic::setToday(const QDateTime &date)
{
    if (!date.isValid() || (m_today.isValid() && NSDateCalendar::sameDayWithDate(date, m_today)))
        return;
    // Stored before posting, so an observer that asks today() already sees the new day. A later
    // time on the same day never gets this far, and the first stored time of that day stays.
    m_today = date;
    platform::NotificationCenter::defaultCenter().post(UpdateTodayNotification, this, {{QStringLiteral("date"), date}});
}

void QNCalendarLogic::setSelectedDate(const QDateTime &date)
{
    if (!date.isValid() || (m_selectedDate.isValid() && NSDateCalendar::sameDayWithDate(date, m_selectedDate)))
        return;
    m_selectedDate = date;
    platform::NotificationCenter::defaultCenter().post(UpdateSelectedDateNotification, this,
                                                       {{QStringLiteral("date"), date}});
}

void QNCalendarLogic::updateToday()
{
    setToday(QDateTime::currentDateTime());
}

bool QNCalendarLogic::selectForMove(const QDateTime &date, bool &firstMovePending)
{
    if (!date.isValid())
        return false;
    // The constructor has already selected today, so without the pending flag the first move to
    // today would deliver no page. Month and week each have their own flag: after a month move,
    // the first week move to the same day still delivers. An invalid date leaves the flag pending.
    if (!firstMovePending && NSDateCalendar::sameDayWithDate(date, m_selectedDate))
        return false;
    firstMovePending = false;
    // Must follow the comparison above; selecting first would make every valid date look
    // unchanged.
    setSelectedDate(date);
    return true;
}

void QNCalendarLogic::moveToMonthForDate(const QDateTime &date, UnitDaysCallback completion)
{
    if (!selectForMove(date, m_firstMonthMovePending))
        return;
    // Set at once, before the page is ready, so the calculate methods and a recalculation asked
    // for right after the move already use the new month. The other month fields wait for
    // applyComputed.
    m_firstDateInSelectedMonth = NSDateCalendar::firstDayOfTheMonth(date);
    getPage(Unit::Month, date.date(), std::move(completion));
}

void QNCalendarLogic::moveToWeekForDate(const QDateTime &date, UnitDaysCallback completion)
{
    if (!selectForMove(date, m_firstWeekMovePending))
        return;
    m_firstDateInSelectedWeek = NSDateCalendar::firstDayOfTheWeekInTheMonth(date);
    getPage(Unit::Week, date.date(), std::move(completion));
}

void QNCalendarLogic::moveToDayForDate(const QDateTime &date, DayCallback completion)
{
    // Nothing changes for an invalid date or the day already selected, yet the callback is still
    // passed on with the given date, unlike in the month and week moves.
    setSelectedDate(date);
    if (completion)
        platform::Dispatch::main(this, [completion, date] { completion(date); });
}

void QNCalendarLogic::getMonthCalendarDataByDate(const QDateTime &date, UnitDaysCallback completion)
{
    if (date.isValid())
        getPage(Unit::Month, date.date(), std::move(completion));
}

void QNCalendarLogic::getWeekCalendarDataByDate(const QDateTime &date, UnitDaysCallback completion)
{
    if (date.isValid())
        getPage(Unit::Week, date.date(), std::move(completion));
}

void QNCalendarLogic::recalculateVisibleDaysInSelectedMonthWithCompletionBlock(UnitDaysCallback completion)
{
    // Before the first month move there is no month to compute, and the callback is dropped
    // without a call. Afterwards this skips reading the cache and overwrites the month's file.
    if (m_firstDateInSelectedMonth.isValid())
        recalculate(Unit::Month, m_firstDateInSelectedMonth.date(), std::move(completion));
}

void QNCalendarLogic::recalculateVisibleDaysInSelectedWeekWithCompletionBlock(UnitDaysCallback completion)
{
    if (m_firstDateInSelectedWeek.isValid())
        recalculate(Unit::Week, m_firstDateInSelectedWeek.date(), std::move(completion));
}

void QNCalendarLogic::getPage(Unit unit, const QDate &target, UnitDaysCallback completion)
{
    // The object may be destroyed while the file is being read, so the lambdas hold a QPointer
    // instead of `this`.
    QPointer<QNCalendarLogic> self(this);
    platform::Dispatch::background([self, unit, target, completion = std::move(completion)] {
        const auto cached = unit == Unit::Month ? getLocalMonthDataForDate(target) : getLocalWeekDataForDate(target);
        // Reading successfully is not enough: the file must also hold the days of this very month
        // or week row.
        const bool sound = cached && (unit == Unit::Month ? isMonthPage(*cached, target) : isWeekPage(*cached, target));
        if (sound) {
            // A cached page does not pass through applyComputed, so the stored day lists and
            // bounds remain those of the last computed page.
            platform::Dispatch::main(self, [completion, days = *cached] { deliver(completion, days); });
            return;
        }
        // Missing, unreadable or not this unit's days: compute and rewrite the file.
        platform::Dispatch::main(self, [self, unit, target, completion] {
            if (self)
                self->recalculate(unit, target, completion);
        });
    });
}

void QNCalendarLogic::recalculate(Unit unit, const QDate &target, UnitDaysCallback completion)
{
    QPointer<QNCalendarLogic> self(this);
    platform::Dispatch::background([self, unit, target, completion = std::move(completion)] {
        const UnitDays days = unit == Unit::Month ? monthPage(target) : weekPage(target);
        platform::Dispatch::main(self, [self, unit, completion, days] {
            // The fields are updated before the callback runs, so the callback can read the
            // getters and find the page it is being given.
            self->applyComputed(unit, days);
            deliver(completion, days);
        });
        // Built from this run's own `days` and stored under this run's `target`, never from the
        // fields, which another move may have changed by then.
        const QVariantMap dictionary = dictionaryWithUnitDays(days);
        // A failed write only costs a recomputation next time; the page is already on its way.
        platform::Dispatch::background(
            [dictionary, unit, target] {
                if (unit == Unit::Month)
                    saveMonthCalendarDataToLocal(dictionary, target);
                else
                    saveWeekCalendarDataToLocal(dictionary, target);
            },
            platform::Dispatch::Priority::High);
    });
}

void QNCalendarLogic::applyComputed(Unit unit, const UnitDays &days)
{
    // The first date of the unit is not among the bounds, as the moves set it themselves.
    const Bounds bounds = boundsOf(days);
    if (unit == Unit::Month) {
        m_month = days;
        m_lastDateInSelectedMonth = bounds.lastInUnit;
        m_firstDateOnCalendarOfSelectedMonth = bounds.firstShown;
        m_lastDateOnCalendarOfSelectedMonth = bounds.lastShown;
    } else {
        m_week = days;
        m_lastDateInSelectedWeek = bounds.lastInUnit;
        m_firstDateOnCalendarOfSelectedWeek = bounds.firstShown;
        m_lastDateOnCalendarOfSelectedWeek = bounds.lastShown;
    }
}

QNCalendarLogic::Bounds QNCalendarLogic::boundsOf(const UnitDays &days)
{
    if (days.selected.isEmpty())
        return {};
    const QTime end(23, 59, 59);
    // The shown range starts with the leading days if there are some, else with the unit's own
    // first day, and it ends in the same way. October 2025 is shown from 28 September 00:00:00 to
    // 1 November 23:59:59, while the month itself ends on 31 October 23:59:59.
    const QNCalendarDate &first = days.previous.isEmpty() ? days.selected.first() : days.previous.first();
    const QNCalendarDate &last = days.following.isEmpty() ? days.selected.last() : days.following.last();
    return {NSDateCalendar::localDateTime(days.selected.last().toQDate(), end), first.nsDate(),
            NSDateCalendar::localDateTime(last.toQDate(), end)};
}

void QNCalendarLogic::deliver(const UnitDaysCallback &completion, const UnitDays &days)
{
    if (completion)
        completion(days.previous, days.selected, days.following);
}

int QNCalendarLogic::numberOfDaysInPreviousPartialWeek() const
{
    // Weekdays count from 1 for Sunday to 7 for Saturday. A month starting on a Wednesday gives 4
    // - 1 = 3 leading days, and one starting on a Sunday gives 0.
    return NSDateCalendar::weekday(m_firstDateInSelectedMonth) - 1;
}

int QNCalendarLogic::numberOfDaysInFollowingPartialWeek() const
{
    // A month ending on a Friday gives 7 - 6 = 1, and one ending on a Saturday gives 0.
    return 7 - NSDateCalendar::weekday(NSDateCalendar::lastDayOfTheMonth(m_selectedDate));
}

QList<QNCalendarDate> QNCalendarLogic::calculateDaysInFinalWeekOfPreviousMonth() const
{
    // Computed afresh from the first date set by the last month move, so it does not wait for
    // background work and may be ahead of the stored lists. Before the first month move the date
    // is invalid and the list is empty.
    return monthPage(m_firstDateInSelectedMonth.date()).previous;
}

QList<QNCalendarDate> QNCalendarLogic::calculateDaysInSelectedMonth() const
{
    return monthPage(m_firstDateInSelectedMonth.date()).selected;
}

QList<QNCalendarDate> QNCalendarLogic::calculateDaysInFirstWeekOfFollowingMonth() const
{
    return monthPage(m_firstDateInSelectedMonth.date()).following;
}

QList<QNCalendarDate> QNCalendarLogic::calculateDaysInSelectedWeekOfPreviousMonth() const
{
    // Works from the first date of the row set by the last week move; empty until there has been
    // one.
    return weekPage(m_firstDateInSelectedWeek.date()).previous;
}

QList<QNCalendarDate> QNCalendarLogic::calculateDaysInSelectedWeekInSelectedMonth() const
{
    return weekPage(m_firstDateInSelectedWeek.date()).selected;
}

QList<QNCalendarDate> QNCalendarLogic::calculateDaysInSelectedWeekOfFollowingMonth() const
{
    return weekPage(m_firstDateInSelectedWeek.date()).following;
}

QNCalendarLogic::UnitDays QNCalendarLogic::monthPage(const QDate &dayInMonth)
{
    if (!dayInMonth.isValid())
        return {};
    const QDate first = logicFirstOfMonth(dayInMonth);
    const QDate last = lastOfMonth(dayInMonth);
    // October 2025 runs from a Wednesday to a Friday: 3 leading days from 28 September, 31 of its
    // own and 1 trailing day make 35, five full rows. February 2026 runs from a Sunday to a
    // Saturday and gets no extra days, so the number of rows varies by month.
    const int leading = NSDateCalendar::weekdayOf(first) - 1;
    const int trailing = 7 - NSDateCalendar::weekdayOf(last);
    return {daysOf(first.addDays(-leading), leading), daysOf(first, first.daysInMonth()),
            daysOf(last.addDays(1), trailing)};
}

QNCalendarLogic::UnitDays QNCalendarLogic::weekPage(const QDate &dayInWeek)
{
    if (!dayInWeek.isValid())
        return {};
    const QDate first = firstInWeekRow(dayInWeek);
    const QDate sunday = NSDateCalendar::sundayOfWeek(first);
    // The row runs to its Saturday or to the month's end, whichever comes first; counted on
    // plain days, as local date-times cost several times the rest of the page.
    const QDate last = std::min(sunday.addDays(6), lastOfMonth(first));
    // Both ends count, hence the 1. The row of 1 October 2025 runs from the 1st to Saturday the
    // 4th and gives 4.
    const int inMonth = int(first.daysTo(last)) + 1;
    UnitDays days;
    days.selected = daysOf(first, inMonth);
    // A row is cut at one edge at most, since even the shortest month is longer than a week. The
    // row of 1 October 2025 starts after its Sunday, so 28 to 30 September fill the 3 missing days
    // in front. The row of 31 October has 6 days of its own and takes 1 November behind.
    if (inMonth < 7) {
        if (sunday.month() != first.month())
            days.previous = daysOf(sunday, 7 - inMonth);
        else
            days.following = daysOf(lastOfMonth(first).addDays(1), 7 - inMonth);
    }
    return days;
}

bool QNCalendarLogic::isMonthPage(const UnitDays &days, const QDate &dayInMonth)
{
    // isSoundPage has to come before selected.first(), as it rules out an empty list. The size
    // check then catches a month that was cut short.
    return dayInMonth.isValid() && isSoundPage(days, dayInMonth)
           && days.selected.first().day() == 1 && days.selected.size() == dayInMonth.daysInMonth();
}

bool QNCalendarLogic::isWeekPage(const UnitDays &days, const QDate &dayInWeek)
{
    if (!dayInWeek.isValid() || !isSoundPage(days, dayInWeek))
        return false;
    const qsizetype total = days.previous.size() + days.selected.size() + days.following.size();
    const auto target = QNCalendarDate::dateFromQDate(dayInWeek);
    // Seven consecutive days starting on a Sunday are one full week, and finding the target among
    // the unit's own days ties it to the right row. A sound page of another week, or of the
    // neighbouring month's half of this week, is turned down.
    return total == 7 && std::any_of(days.selected.begin(), days.selected.end(),
                                      [&](const QNCalendarDate &d) { return d.compare(target) == 0; });
}

QVariantMap QNCalendarLogic::dictionaryWithPreviousUnitDays(const QList<QNCalendarDate> &previous,
                                                            const QList<QNCalendarDate> &selected,
                                                            const QList<QNCalendarDate> &following)
{
    return {{kPrevious, listOf(previous)}, {kSelected, listOf(selected)}, {kFollowing, listOf(following)}};
}

QVariantMap QNCalendarLogic::dictionaryWithUnitDays(const UnitDays &days)
{
    return dictionaryWithPreviousUnitDays(days.previous, days.selected, days.following);
}

QNCalendarLogic::UnitDays QNCalendarLogic::getUnitDaysFromDictionary(const QVariantMap &dictionary)
{
    return {daysFrom(dictionary.value(kPrevious)), daysFrom(dictionary.value(kSelected)),
            daysFrom(dictionary.value(kFollowing))};
}

QString QNCalendarLogic::monthFileName(const QDate &date)
{
    // Numbers are not padded: October 2025 gives QNMonthData_2025_10. Saving and loading both
    // build their path from this name, so a change makes existing files go unfound.
    return QStringLiteral("QNMonthData_%1_%2").arg(date.year()).arg(date.month());
}

QString QNCalendarLogic::weekFileName(const QDate &date)
{
    // Noon keeps the date-time well inside the wanted day, away from clock changes around
    // midnight.
    const QDateTime day = NSDateCalendar::localDateTime(date, QTime(12, 0));
    return QStringLiteral("QNWeekData_%1_%2_%3").arg(date.year()).arg(date.month()).arg(NSDateCalendar::week(day));
}

QString QNCalendarLogic::monthFilePath(const QDate &date)
{
    return QNBasicFileManager::pathInDocumentsWithDirPath(CacheFolderName, monthFileName(date));
}

QString QNCalendarLogic::weekFilePath(const QDate &date)
{
    return QNBasicFileManager::pathInDocumentsWithDirPath(CacheFolderName, weekFileName(date));
}

std::optional<QNCalendarLogic::CacheError> QNCalendarLogic::saveMonthCalendarDataToLocal(const QVariantMap &dictionary,
                                                                                         const QDate &date)
{
    return saveCalendarDataToLocal(dictionary, monthFilePath(date));
}

std::optional<QNCalendarLogic::CacheError> QNCalendarLogic::saveWeekCalendarDataToLocal(const QVariantMap &dictionary,
                                                                                        const QDate &date)
{
    return saveCalendarDataToLocal(dictionary, weekFilePath(date));
}

std::optional<QNCalendarLogic::UnitDays> QNCalendarLogic::getLocalMonthDataForDate(const QDate &date, CacheError *error)
{
    return getLocalDataAtPath(monthFilePath(date), error);
}

std::optional<QNCalendarLogic::UnitDays> QNCalendarLogic::getLocalWeekDataForDate(const QDate &date, CacheError *error)
{
    return getLocalDataAtPath(weekFilePath(date), error);
}

std::optional<QNCalendarLogic::CacheError> QNCalendarLogic::saveCalendarDataToLocal(const QVariantMap &dictionary,
                                                                                    const QString &path)
{
    if (QNPlistFileManager::writeDicDataToPlistFileAtPath(dictionary, path))
        return std::nullopt;
    return CacheError{kWriteFailedError, QStringLiteral("Error_Calendar_WriteToPlistFileFailed_Message")};
}

std::optional<QNCalendarLogic::UnitDays> QNCalendarLogic::getLocalDataAtPath(const QString &path, CacheError *error)
{
    // `error` may be null when the caller does not care for the reason, as in getPage. On success
    // it is left untouched.
    auto fail = [error](qint64 code, const char *message) -> std::optional<UnitDays> {
        if (error)
            *error = {code, QString::fromLatin1(message)};
        return std::nullopt;
    };
    // Checked separately so that a page never cached gets a different code from a file that exists
    // but cannot be read.
    if (!QNBasicFileManager::isExistFileAtPath(path))
        return fail(kNoLocalDataError, "Error_Calendar_NoCorrespondingLocalData_Message");
    const auto dictionary = QNPlistFileManager::readDicDataFromPlistFileAtPath(path);
    if (!dictionary)
        return fail(kLocalDataError, "Error_Calendar_LocalDataError_Message");
    // The days are returned as read. Callers must pass them through isMonthPage or isWeekPage
    // before showing them.
    return getUnitDaysFromDictionary(*dictionary);
}
