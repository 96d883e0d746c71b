#pragma once

#include "widgets/QNCalendarDate.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// The model behind one page of the month and week calendar: which days a month page or a
// week strip shows, split into the previous month's days, the unit's own days and the
// following month's days. Pages are computed in the background and cached as property
// lists in Documents/QNCalendarData, one file per month and per week row of a month.
//
// Lives on the main thread; callbacks and field updates happen there. Each move carries its
// own target month or week through the background work, so a page and a cache file always
// belong to the move that asked for them even when moves overlap.
class QNCalendarLogic : public QObject {
    Q_OBJECT
public:
    struct UnitDays {
        QList<QNCalendarDate> previous;
        QList<QNCalendarDate> selected;
        QList<QNCalendarDate> following;
    };
    using UnitDaysCallback = std::function<void(const QList<QNCalendarDate> &previous,
                                                const QList<QNCalendarDate> &selected,
                                                const QList<QNCalendarDate> &following)>;
    using DayCallback = std::function<void(const QDateTime &date)>;

    struct CacheError {
        qint64 code = 0;
        QString message;
    };
    static constexpr qint64 kNoLocalDataError = 100001012;
    static constexpr qint64 kLocalDataError = 100001013;
    static constexpr qint64 kWriteFailedError = 100001014;

    static const QString UpdateTodayNotification;
    static const QString UpdateSelectedDateNotification;
    static const QString CacheFolderName;

    explicit QNCalendarLogic(QObject *parent = nullptr);
    ~QNCalendarLogic() override;

    // One logic shared by the whole app, made on first use.
    static QNCalendarLogic *defaultCalendarLogic();

    QDateTime today() const { return m_today; }
    QDateTime selectedDate() const { return m_selectedDate; }
    // Store a date on another day than the stored one and post the matching notification
    // (with the date under "date" in the user info); anything else changes nothing.
    void setToday(const QDateTime &date);
    void setSelectedDate(const QDateTime &date);
    void updateToday();

    // Select `date` and deliver its month page or week strip. After the first move of a
    // unit, a move to the day already selected delivers nothing.
    void moveToMonthForDate(const QDateTime &date, UnitDaysCallback completion);
    void moveToWeekForDate(const QDateTime &date, UnitDaysCallback completion);
    void moveToDayForDate(const QDateTime &date, DayCallback completion);

    // The page of the month (or week row) of `date`: from its cache file when that is
    // sound, else computed, stored in the fields and cached.
    void getMonthCalendarDataByDate(const QDateTime &date, UnitDaysCallback completion);
    void getWeekCalendarDataByDate(const QDateTime &date, UnitDaysCallback completion);
    void recalculateVisibleDaysInSelectedMonthWithCompletionBlock(UnitDaysCallback completion);
    void recalculateVisibleDaysInSelectedWeekWithCompletionBlock(UnitDaysCallback completion);

    int numberOfDaysInPreviousPartialWeek() const;
    int numberOfDaysInFollowingPartialWeek() const;
    QList<QNCalendarDate> calculateDaysInFinalWeekOfPreviousMonth() const;
    QList<QNCalendarDate> calculateDaysInSelectedMonth() const;
    QList<QNCalendarDate> calculateDaysInFirstWeekOfFollowingMonth() const;
    QList<QNCalendarDate> calculateDaysInSelectedWeekOfPreviousMonth() const;
    QList<QNCalendarDate> calculateDaysInSelectedWeekInSelectedMonth() const;
    QList<QNCalendarDate> calculateDaysInSelectedWeekOfFollowingMonth() const;

    // Pure page computations: the month of `dayInMonth`, and the week row (cut at the month's
    // edges) that holds `dayInWeek`.
    static UnitDays monthPage(const QDate &dayInMonth);
    static UnitDays weekPage(const QDate &dayInWeek);
    // Whether cached days are exactly the page of that month or week row.
    static bool isMonthPage(const UnitDays &days, const QDate &dayInMonth);
    static bool isWeekPage(const UnitDays &days, const QDate &dayInWeek);

    static QVariantMap dictionaryWithPreviousUnitDays(const QList<QNCalendarDate> &previous,
                                                      const QList<QNCalendarDate> &selected,
                                                      const QList<QNCalendarDate> &following);
    static QVariantMap dictionaryWithUnitDays(const UnitDays &days);
    // A missing key gives an empty list.
    static UnitDays getUnitDaysFromDictionary(const QVariantMap &dictionary);

    static QString monthFileName(const QDate &date);
    static QString weekFileName(const QDate &date);
    static QString monthFilePath(const QDate &date);
    static QString weekFilePath(const QDate &date);
    // Synchronous file access for the background work; errors come back as values.
    static std::optional<CacheError> saveMonthCalendarDataToLocal(const QVariantMap &dictionary, const QDate &date);
    static std::optional<CacheError> saveWeekCalendarDataToLocal(const QVariantMap &dictionary, const QDate &date);
    static std::optional<UnitDays> getLocalMonthDataForDate(const QDate &date, CacheError *error = nullptr);
    static std::optional<UnitDays> getLocalWeekDataForDate(const QDate &date, CacheError *error = nullptr);

    // Fields of the last computed month page and week strip.
    QDateTime firstDateInSelectedMonth() const { return m_firstDateInSelectedMonth; }
    QDateTime lastDateInSelectedMonth() const { return m_lastDateInSelectedMonth; }
    QDateTime firstDateOnCalendarOfSelectedMonth() const { return m_firstDateOnCalendarOfSelectedMonth; }
    QDateTime lastDateOnCalendarOfSelectedMonth() const { return m_lastDateOnCalendarOfSelectedMonth; }
    const QList<QNCalendarDate> &daysInSelectedMonth() const { return m_month.selected; }
    const QList<QNCalendarDate> &daysInFinalWeekOfPreviousMonth() const { return m_month.previous; }
    const QList<QNCalendarDate> &daysInFirstWeekOfFollowingMonth() const { return m_month.following; }
    QDateTime firstDateInSelectedWeekInSelectedMonth() const { return m_firstDateInSelectedWeek; }
    QDateTime lastDateInSelectedWeekInSelectedMonth() const { return m_lastDateInSelectedWeek; }
    QDateTime firstDateOnCalendarOfSelectedWeek() const { return m_firstDateOnCalendarOfSelectedWeek; }
    QDateTime lastDateOnCalendarOfSelectedWeek() const { return m_lastDateOnCalendarOfSelectedWeek; }
    const QList<QNCalendarDate> &daysInSelectedWeekInSelectedMonth() const { return m_week.selected; }
    const QList<QNCalendarDate> &daysInSelectedWeekInPreviousMonth() const { return m_week.previous; }
    const QList<QNCalendarDate> &daysInSelectedWeekInFollowingMonth() const { return m_week.following; }

private:
    enum class Unit { Month, Week };
    struct Bounds {
        QDateTime lastInUnit, firstShown, lastShown;
    };

    // Selects `date` for a month or week move; false when the move delivers nothing (an
    // invalid date, or the day already selected once that unit has moved).
    bool selectForMove(const QDateTime &date, bool &firstMovePending);
    void getPage(Unit unit, const QDate &target, UnitDaysCallback completion);
    void recalculate(Unit unit, const QDate &target, UnitDaysCallback completion);
    void applyComputed(Unit unit, const UnitDays &days);
    static Bounds boundsOf(const UnitDays &days);
    static std::optional<CacheError> saveCalendarDataToLocal(const QVariantMap &dictionary, const QString &path);
    static std::optional<UnitDays> getLocalDataAtPath(const QString &path, CacheError *error);
    static void deliver(const UnitDaysCallback &completion, const UnitDays &days);

    QDateTime m_today;
    QDateTime m_selectedDate;
    bool m_firstMonthMovePending = true;
    bool m_firstWeekMovePending = true;

    QDateTime m_firstDateInSelectedMonth;
    QDateTime m_lastDateInSelectedMonth;
    QDateTime m_firstDateOnCalendarOfSelectedMonth;
    QDateTime m_lastDateOnCalendarOfSelectedMonth;
    UnitDays m_month;
    QDateTime m_firstDateInSelectedWeek;
    QDateTime m_lastDateInSelectedWeek;
    QDateTime m_firstDateOnCalendarOfSelectedWeek;
    QDateTime m_lastDateOnCalendarOfSelectedWeek;
    UnitDays m_week;
};
