/*
 * Checks the lunar conversion in two ways: in bulk against a reference table read from a fixture,
 * and in detail against hand-written days. The tests pass dates through noon() to
 * chineseCalendarDate() and compare the returned object's getters with expected values. The bulk
 * test turns each result into a list of strings in the table's column order, so one list
 * comparison covers a whole row. The smaller tests pin down the ends of the supported range, the
 * solar term dates, the constellation limits and the fallback to the current day.
 */
#include "widgets/LunarCalendar.h"

#include "support/TestSupport.h"

#include <QDate>
#include <QFile>
#include <QStringList>
#include <QTime>

#include <gtest/gtest.h>

namespace {

// Midday local time stays well away from clock changes around midnight, so the conversion sees the
// intended calendar day.
QDateTime noon(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0), Qt::LocalTime); }

// The fields keep the whole split line, date included, so the lunar columns start at index 1 and
// the date text at index 0 can label a mismatch.
struct ReferenceRow {
    QDate solar;
    QStringList fields;
};

// Reads tab-separated rows, skipping blank lines and those that start with #. A file that can't be
// opened gives an empty list, which the caller's row count check turns into a failure.
std::vector<ReferenceRow> loadReference()
{
    std::vector<ReferenceRow> rows;
    QFile file(testsupport::fixturePath(QStringLiteral("calendar/lunar_reference.tsv")));
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    while (!file.atEnd()) {
        // Trimming removes the line ending, which would otherwise stick to the last column. It
        // would also eat an empty last column, which is one reason a day without a term needs a
        // visible mark such as "-".
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        rows.push_back({QDate::fromString(fields[0], QStringLiteral("yyyyMMdd")), fields});
    }
    return rows;
}

} // namespace

// Every month edge and every term day of the supported range, against an astronomical
// calendar. Lunar 1933 is the one accepted difference (published tables disagree on where its
// fifth leap month ends); there only the lunar month and day may differ.
TEST(LunarReference, MatchesEveryMonthEdgeAndTermDay)
{
    const auto rows = loadReference();
    // Guards against a missing or shortened fixture: with no rows the loop below would find no
    // mismatches and the test would pass.
    ASSERT_GT(rows.size(), 7000u);
    QStringList mismatches;
    int differencesIn1933 = 0;
    for (const ReferenceRow &row : rows) {
        const QStringList &f = row.fields;
        const LunarCalendar lunar = LunarCalendar::chineseCalendarDate(
            noon(row.solar.year(), row.solar.month(), row.solar.day()));
        // The order must match columns 1 to 10 of the table: lunar year, month, leap flag, day,
        // day stem and branch, year stem and branch, zodiac, term. The 1933 exception below
        // depends on these positions too.
        const QStringList mine = {QString::number(lunar.lunarYear()),
                                  QString::number(lunar.lunarMonth()),
                                  lunar.IsLeap() ? QStringLiteral("1") : QStringLiteral("0"),
                                  QString::number(lunar.lunarDay()),
                                  lunar.DayHeavenlyStem(),
                                  lunar.DayEarthlyBranch(),
                                  lunar.YearHeavenlyStem(),
                                  lunar.YearEarthlyBranch(),
                                  lunar.ZodiacLunar(),
                                  lunar.SolarTermTitle().isEmpty() ? QStringLiteral("-") : lunar.SolarTermTitle()};
        // Drops the date in column 0, so theirs[0] is f[1], the lunar year.
        const QStringList theirs = f.mid(1, 10);
        if (mine == theirs)
            continue;
        // Indexes 1 to 3 hold month, leap flag and day, and these may differ. The year at index 0
        // and everything from index 4 on, the pillars, zodiac and term, must still agree, so an
        // error there in a 1933 row is reported as usual.
        const bool only1933MonthDay = f[1] == QLatin1String("1933") && mine[0] == theirs[0]
                                      && mine.mid(4) == theirs.mid(4);
        if (only1933MonthDay) {
            ++differencesIn1933;
            continue;
        }
        // Mismatches are collected instead of failing at once, so one run shows the pattern. The
        // report gives the full count but prints at most 40 rows.
        mismatches << f[0] + QStringLiteral(": ") + mine.join(QLatin1Char(' ')) + QStringLiteral(" != ")
                          + theirs.join(QLatin1Char(' '));
    }
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.size() << " mismatches:\n"
                                      << mismatches.mid(0, 40).join(QLatin1Char('\n')).toStdString();
    // An upper limit, so full agreement passes too, while a wider disagreement within 1933 fails.
    EXPECT_LE(differencesIn1933, 4);
}

// One expected conversion. Each pillar is the stem followed by the branch in a single string, so
// the test joins two getters before comparing.
struct LunarCase {
    QDate solar;
    int lunarYear, lunarMonth;
    bool leap;
    int lunarDay;
    const char *monthName, *dayName, *yearPillar, *zodiac, *monthPillar, *dayPillar, *term;
};

TEST(LunarCalendar, ConvertsKnownDays)
{
    // The first two rows sit on either side of a lunar new year: from 18 to 19 February 2015 the
    // year pillar moves from 甲午 to 乙未 and the zodiac from 马 to 羊, while the month pillar stays 戊寅.
    // The rows for 31 January 1900 and 10 February 2051 are the first and last supported days.
    const LunarCase cases[] = {
        {QDate(2015, 2, 19), 2015, 1, false, 1, "正月", "初一", "乙未", "羊", "戊寅", "丙寅", "雨水"},
        {QDate(2015, 2, 18), 2014, 12, false, 30, "腊月", "三十", "甲午", "马", "戊寅", "乙丑", ""},
        {QDate(2014, 10, 24), 2014, 9, true, 1, "九月", "初一", "甲午", "马", "甲戌", "戊辰", ""},
        {QDate(2017, 7, 23), 2017, 6, true, 1, "六月", "初一", "丁酉", "鸡", "丁未", "辛亥", ""},
        {QDate(1900, 1, 31), 1900, 1, false, 1, "正月", "初一", "庚子", "鼠", "丁丑", "甲辰", ""},
        {QDate(2000, 1, 1), 1999, 11, false, 25, "冬月", "廿五", "己卯", "兔", "丁丑", "戊午", ""},
        {QDate(2051, 2, 10), 2050, 12, false, 29, "腊月", "廿九", "庚午", "马", "庚寅", "丙寅", ""},
        {QDate(2015, 4, 5), 2015, 2, false, 17, "二月", "十七", "乙未", "羊", "庚辰", "辛亥", "清明"},
        {QDate(2015, 4, 4), 2015, 2, false, 16, "二月", "十六", "乙未", "羊", "庚辰", "庚戌", ""},
        // The two table years that the commonly copied table gets wrong.
        {QDate(1996, 5, 17), 1996, 4, false, 1, "四月", "初一", "丙子", "鼠", "癸巳", "甲寅", ""},
        {QDate(2033, 12, 22), 2033, 11, true, 1, "冬月", "初一", "癸丑", "牛", "甲子", "丁未", ""},
        // A term that the closed formula puts one day late.
        {QDate(2016, 7, 7), 2016, 6, false, 4, "六月", "初四", "丙申", "猴", "乙未", "庚寅", "小暑"},
        {QDate(1900, 3, 6), 1900, 2, false, 6, "二月", "初六", "庚子", "鼠", "己卯", "戊寅", "惊蛰"},
        {QDate(1900, 3, 21), 1900, 2, false, 21, "二月", "廿一", "庚子", "鼠", "己卯", "癸巳", "春分"},
    };
    for (const LunarCase &c : cases) {
        // Names the day in any failure message, since the checks below share their source lines
        // across all cases.
        SCOPED_TRACE(c.solar.toString(Qt::ISODate).toStdString());
        const LunarCalendar l = LunarCalendar::chineseCalendarDate(noon(c.solar.year(), c.solar.month(), c.solar.day()));
        EXPECT_TRUE(l.isSupported());
        EXPECT_EQ(l.lunarYear(), c.lunarYear);
        EXPECT_EQ(l.lunarMonth(), c.lunarMonth);
        EXPECT_EQ(l.IsLeap(), c.leap);
        EXPECT_EQ(l.lunarDay(), c.lunarDay);
        EXPECT_EQ(l.MonthLunar(), QString::fromUtf8(c.monthName));
        EXPECT_EQ(l.DayLunar(), QString::fromUtf8(c.dayName));
        EXPECT_EQ(l.YearHeavenlyStem() + l.YearEarthlyBranch(), QString::fromUtf8(c.yearPillar));
        EXPECT_EQ(l.ZodiacLunar(), QString::fromUtf8(c.zodiac));
        EXPECT_EQ(l.MonthHeavenlyStem() + l.MonthEarthlyBranch(), QString::fromUtf8(c.monthPillar));
        EXPECT_EQ(l.DayHeavenlyStem() + l.DayEarthlyBranch(), QString::fromUtf8(c.dayPillar));
        EXPECT_EQ(l.SolarTermTitle(), QString::fromUtf8(c.term));
        EXPECT_EQ(l.GregorianYear(), c.solar.year());
        EXPECT_EQ(l.GregorianMonth(), c.solar.month());
        EXPECT_EQ(l.GregorianDay(), c.solar.day());
    }
}

TEST(LunarCalendar, DaysOutsideTheTableGiveEmptyTexts)
{
    // 30 January 1900 and 11 February 2051 lie one day outside each end of the range. QDate
    // extends the Gregorian calendar backwards without a gap, so 10 October 1582 is a valid date
    // here.
    for (const QDate day : {QDate(1900, 1, 30), QDate(1899, 12, 31), QDate(1582, 10, 10),
                            QDate(2051, 2, 11), QDate(2100, 6, 1)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        const LunarCalendar l = LunarCalendar::chineseCalendarDate(noon(day.year(), day.month(), day.day()));
        EXPECT_FALSE(l.isSupported());
        for (const QString &text : {l.MonthLunar(), l.DayLunar(), l.ZodiacLunar(), l.SolarTermTitle(),
                                    l.YearHeavenlyStem(), l.DayEarthlyBranch(), l.MonthHeavenlyStem()})
            EXPECT_TRUE(text.isEmpty()) << text.toStdString();
        // Zero can't be a real lunar day, and the Gregorian day is still filled in when the lunar
        // part is not.
        EXPECT_EQ(l.lunarDay(), 0);
        EXPECT_EQ(l.GregorianDay(), day.day());
    }
}

TEST(LunarCalendar, TermDatesOf2015And2016)
{
    // Term number n counts through the Gregorian year from 1 小寒 to 24 冬至.
    const int terms2015[24] = {106, 120, 204, 219, 306, 321, 405, 420, 506, 521, 606, 622,
                               707, 723, 808, 823, 908, 923, 1008, 1024, 1108, 1122, 1207, 1222};
    for (int n = 1; n <= 24; ++n)
        EXPECT_EQ(LunarCalendar::solarTermDate(2015, n), 20150000 + terms2015[n - 1]) << n;
    EXPECT_EQ(LunarCalendar::solarTermName(1), QStringLiteral("小寒"));
    EXPECT_EQ(LunarCalendar::solarTermName(24), QStringLiteral("冬至"));
    // In a leap year, terms after February can come a day earlier: term 5 is 6 March in 2015 but 5
    // March in 2016.
    const std::pair<int, int> terms2016[] = {{3, 20160204}, {5, 20160305}, {6, 20160320}, {7, 20160404}, {24, 20161221}};
    for (auto [n, date] : terms2016)
        EXPECT_EQ(LunarCalendar::solarTermDate(2016, n), date) << n;
}

TEST(LunarCalendar, ConstellationWeekdayAndCurrentDay)
{
    // Mostly pairs of neighbouring days around a change of sign: 19 January is still Capricorn and
    // 20 January already Aquarius.
    const std::pair<QDate, const char *> signs[] = {
        {QDate(2015, 3, 21), "Aries"},     {QDate(2015, 1, 19), "Capricorn"}, {QDate(2015, 1, 20), "Aquarius"},
        {QDate(2015, 12, 22), "Capricorn"}, {QDate(2015, 12, 21), "Sagittarius"}, {QDate(2015, 2, 18), "Aquarius"},
        {QDate(2015, 2, 19), "Pisces"},
    };
    for (auto [day, sign] : signs) {
        const LunarCalendar l = LunarCalendar::chineseCalendarDate(noon(day.year(), day.month(), day.day()));
        EXPECT_EQ(l.Constellation(), QString::fromLatin1(sign)) << day.toString(Qt::ISODate).toStdString();
    }
    // Weekdays count from Sunday as 1 to Saturday as 7, unlike QDate::dayOfWeek(), where Monday is
    // 1. 1 March 2015 was a Sunday and 1 August 2015 a Saturday.
    EXPECT_EQ(LunarCalendar::chineseCalendarDate(noon(2015, 3, 1)).Weekday(), 1);
    EXPECT_EQ(LunarCalendar::chineseCalendarDate(noon(2015, 8, 1)).Weekday(), 7);

    // A null date-time stands for the current day. The support check below holds as long as today
    // is no later than 10 February 2051.
    const LunarCalendar now = LunarCalendar::chineseCalendarDate(QDateTime());
    const QDate today = QDate::currentDate();
    EXPECT_EQ(now.GregorianYear(), today.year());
    EXPECT_EQ(now.GregorianMonth(), today.month());
    EXPECT_EQ(now.GregorianDay(), today.day());
    EXPECT_TRUE(now.isSupported());
}
