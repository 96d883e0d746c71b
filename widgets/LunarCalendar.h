#pragma once

#include <QDateTime>
#include <QString>

// Converts one Gregorian day into the Chinese lunar calendar: lunar year, month (with leap
// months) and day, their names, the zodiac, stems and branches of year, month and day, and
// the solar term of the day. Also answers the Gregorian parts, weekday and constellation.
//
// The lunar table covers 31 January 1900 to 10 February 2051. A day outside that range gets
// empty lunar texts and zero lunar numbers (isSupported() is false); the Gregorian readers
// still answer.
class LunarCalendar {
public:
    LunarCalendar() = default;

    // A fully computed conversion of the day of `date` (today when it is null).
    static LunarCalendar chineseCalendarDate(const QDateTime &date);
    // The same for a plain day, which also names days that have no local midnight.
    static LunarCalendar chineseCalendarDate(const QDate &day);

    void loadWithDate(const QDateTime &date);
    void loadWithDay(const QDate &day);
    void InitializeValue();

    bool isSupported() const { return m_supported; }

    const QString &MonthLunar() const { return m_monthLunar; }
    const QString &DayLunar() const { return m_dayLunar; }
    const QString &ZodiacLunar() const { return m_zodiacLunar; }
    const QString &YearHeavenlyStem() const { return m_yearStem; }
    const QString &MonthHeavenlyStem() const { return m_monthStem; }
    const QString &DayHeavenlyStem() const { return m_dayStem; }
    const QString &YearEarthlyBranch() const { return m_yearBranch; }
    const QString &MonthEarthlyBranch() const { return m_monthBranch; }
    const QString &DayEarthlyBranch() const { return m_dayBranch; }
    const QString &SolarTermTitle() const { return m_solarTermTitle; }
    bool IsLeap() const { return m_isLeap; }
    int lunarYear() const { return m_lunarYear; }
    int lunarMonth() const { return m_lunarMonth; }
    int lunarDay() const { return m_lunarDay; }
    int doubleMonth() const { return m_doubleMonth; }

    int GregorianYear() const { return m_year; }
    int GregorianMonth() const { return m_month; }
    int GregorianDay() const { return m_day; }
    int Weekday() const;
    QString Constellation() const;

    struct SolarTerm {
        QString solarName;
        int solarDate = 0; // yyyymmdd
    };
    // The two terms of the day's Gregorian month, the earlier first.
    const SolarTerm &solarTerm(int index) const { return m_solarTerm[index & 1]; }

    // Table and calendar arithmetic; the lunar-year functions need 1900 <= year <= 2050.
    static int LunarYearDays(int lunarYear);
    static int DoubleMonth(int lunarYear);
    static int DoubleMonthDays(int lunarYear);
    static int MonthDays(int lunarYear, int month);
    static int IfGregorian(int year, int month, int day, int option);
    static int DayDifference(int year, int month, int day);
    static double EquivalentStandardDay(int year, int month, int day);
    static double Tail(double x);
    static double Term(int year, int n, bool withCorrections);
    static double AntiDayDifference(int year, double x);
    // The day (yyyymmdd) of term n (1 小寒 .. 24 冬至) of Gregorian year `year`.
    static int solarTermDate(int year, int n);
    // Name of term n (1 小寒 .. 24 冬至).
    static QString solarTermName(int n);

    static constexpr int kFirstYear = 1900;
    static constexpr int kLastYear = 2050;

private:
    void ComputeSolarTerm();

    QDate m_thisdate;
    int m_year = 0, m_month = 0, m_day = 0;
    int m_lunarYear = 0, m_lunarMonth = 0, m_lunarDay = 0, m_doubleMonth = 0;
    bool m_isLeap = false;
    bool m_supported = false;
    SolarTerm m_solarTerm[2];
    QString m_yearStem, m_monthStem, m_dayStem;
    QString m_yearBranch, m_monthBranch, m_dayBranch;
    QString m_monthLunar, m_dayLunar, m_zodiacLunar;
    QString m_solarTermTitle;
};
