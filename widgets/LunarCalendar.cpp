/*
 * Turns a Gregorian day into its Chinese lunar date, with leap month, solar term, zodiac animal
 * and stem-branch names. Both factories load a day and then run InitializeValue, which clears the
 * object, restores the day and counts from 31 January 1900 through the packed table, taking off
 * whole years and then months. Solar terms take a separate path: a closed formula gives a day of
 * the year, unless a fixed date overrides it. Outside the supported span the lunar fields keep
 * their defaults.
 */
#include "widgets/LunarCalendar.h"

#include "widgets/NSDateCalendar.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace {

constexpr const char *kHeavenlyStems[10] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
constexpr const char *kEarthlyBranches[12] = {"子", "丑", "寅", "卯", "辰", "巳",
                                              "午", "未", "申", "酉", "戌", "亥"};
constexpr const char *kLunarZodiac[12] = {"鼠", "牛", "虎", "兔", "龙", "蛇",
                                          "马", "羊", "猴", "鸡", "狗", "猪"};
// From the beginning of spring, as the term numbers of the Gregorian year count from 3.
constexpr const char *kSolarTerms[24] = {
    "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满", "芒种", "夏至", "小暑", "大暑",
    "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至", "小寒", "大寒"};
constexpr const char *kMonthNames[12] = {"正月", "二月", "三月", "四月", "五月", "六月",
                                         "七月", "八月", "九月", "十月", "冬月", "腊月"};
constexpr const char *kDayNames[31] = {
    "初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八", "初九", "初十", "十一",
    "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十", "廿一", "廿二",
    "廿三", "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十", "三一"};

// One word per lunar year 1900..2050: bits 0-3 the leap month (0 none), bits 15..4 the
// lengths of months 1..12 (set: 30 days), bit 16 the length of the leap month.
// 1996 and 2033 differ from the commonly copied table, which is wrong for those years
// (1996's months 3 and 4 swapped lengths; 2033's leap month is the 11th, not the 7th).
constexpr std::array<quint32, 151> kLunarInfo = {
    0x04bd8, 0x04ae0, 0x0a570, 0x054d5, 0x0d260, 0x0d950, 0x16554, 0x056a0, 0x09ad0, 0x055d2, // 1900
    0x04ae0, 0x0a5b6, 0x0a4d0, 0x0d250, 0x1d255, 0x0b540, 0x0d6a0, 0x0ada2, 0x095b0, 0x14977, // 1910
    0x04970, 0x0a4b0, 0x0b4b5, 0x06a50, 0x06d40, 0x1ab54, 0x02b60, 0x09570, 0x052f2, 0x04970, // 1920
    0x06566, 0x0d4a0, 0x0ea50, 0x06e95, 0x05ad0, 0x02b60, 0x186e3, 0x092e0, 0x1c8d7, 0x0c950, // 1930
    0x0d4a0, 0x1d8a6, 0x0b550, 0x056a0, 0x1a5b4, 0x025d0, 0x092d0, 0x0d2b2, 0x0a950, 0x0b557, // 1940
    0x06ca0, 0x0b550, 0x15355, 0x04da0, 0x0a5b0, 0x14573, 0x052b0, 0x0a9a8, 0x0e950, 0x06aa0, // 1950
    0x0aea6, 0x0ab50, 0x04b60, 0x0aae4, 0x0a570, 0x05260, 0x0f263, 0x0d950, 0x05b57, 0x056a0, // 1960
    0x096d0, 0x04dd5, 0x04ad0, 0x0a4d0, 0x0d4d4, 0x0d250, 0x0d558, 0x0b540, 0x0b6a0, 0x195a6, // 1970
    0x095b0, 0x049b0, 0x0a974, 0x0a4b0, 0x0b27a, 0x06a50, 0x06d40, 0x0af46, 0x0ab60, 0x09570, // 1980
    0x04af5, 0x04970, 0x064b0, 0x074a3, 0x0ea50, 0x06b58, 0x05ac0, 0x0ab60, 0x096d5, 0x092e0, // 1990
    0x0c960, 0x0d954, 0x0d4a0, 0x0da50, 0x07552, 0x056a0, 0x0abb7, 0x025d0, 0x092d0, 0x0cab5, // 2000
    0x0a950, 0x0b4a0, 0x0baa4, 0x0ad50, 0x055d9, 0x04ba0, 0x0a5b0, 0x15176, 0x052b0, 0x0a930, // 2010
    0x07954, 0x06aa0, 0x0ad50, 0x05b52, 0x04b60, 0x0a6e6, 0x0a4e0, 0x0d260, 0x0ea65, 0x0d530, // 2020
    0x05aa0, 0x076a3, 0x096d0, 0x04afb, 0x04ad0, 0x0a4d0, 0x1d0b6, 0x0d250, 0x0d520, 0x0dd45, // 2030
    0x0b5a0, 0x056d0, 0x055b2, 0x049b0, 0x0a577, 0x0a4b0, 0x0aa50, 0x1b255, 0x06d20, 0x0ada0, // 2040
    0x14b63,                                                                                 // 2050
};

// Days on which the closed term formula lands one day off the astronomical term (each of
// these terms falls within minutes of midnight). Keyed by year and term number 1..24.
struct TermFix {
    int year;
    int term;
    int date; // yyyymmdd
};
constexpr TermFix kTermFixes[] = {
    {1911, 9, 19110507},  {1912, 19, 19121009}, {1923, 4, 19230219},  {1927, 17, 19270909},
    {1928, 12, 19280622}, {1979, 2, 19790120},  {2016, 13, 20160707}, {2020, 23, 20201207}, {2037, 18, 20370923},
    {2040, 19, 20401008}, {2042, 14, 20420723},
};

// Day 1 of month 1 of lunar year 1900, the origin of the day count in InitializeValue.
const QDate &firstSupportedDay()
{
    static const QDate day(1900, 1, 31);
    return day;
}

// Last day of lunar year 2050, where the table ends.
const QDate &lastSupportedDay()
{
    static const QDate day(2051, 2, 10);
    return day;
}

QString name(const char *utf8) { return QString::fromUtf8(utf8); }

// Stays within 0..modulus-1 for negative input too, where % alone would go negative: wrap(-1, 10)
// is 9.
int wrap(int value, int modulus) { return ((value % modulus) + modulus) % modulus; }

// Years outside the table read its nearest entry, so the index stays in bounds.
quint32 info(int lunarYear) { return kLunarInfo[std::clamp(lunarYear, 1900, 2050) - 1900]; }

bool isGregorianLeapYear(int year, bool gregorian)
{
    // The Julian rule has no exception for centuries.
    if (!gregorian)
        return year % 4 == 0;
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

LunarCalendar LunarCalendar::chineseCalendarDate(const QDateTime &date)
{
    LunarCalendar calendar;
    calendar.loadWithDate(date);
    calendar.InitializeValue();
    return calendar;
}

LunarCalendar LunarCalendar::chineseCalendarDate(const QDate &day)
{
    LunarCalendar calendar;
    calendar.loadWithDay(day);
    calendar.InitializeValue();
    return calendar;
}

void LunarCalendar::loadWithDate(const QDateTime &date)
{
    loadWithDay(date.isNull() ? QDate::currentDate() : date.date());
}

void LunarCalendar::loadWithDay(const QDate &day)
{
    m_thisdate = day.isValid() ? day : QDate::currentDate();
    m_year = m_thisdate.year();
    m_month = m_thisdate.month();
    m_day = m_thisdate.day();
}

int LunarCalendar::LunarYearDays(int lunarYear)
{
    // Twelve months of 29 days make 348, and each set bit from 0x8000 down to 0x10 adds one. For
    // 1900 (0x04bd8) seven bits give 355, and leap month 8 adds 29, so 384.
    int days = 348;
    for (quint32 mask = 0x8000; mask > 0x8; mask >>= 1) {
        if (info(lunarYear) & mask)
            ++days;
    }
    return days + DoubleMonthDays(lunarYear);
}

int LunarCalendar::DoubleMonth(int lunarYear) { return int(info(lunarYear) & 0xf); }

int LunarCalendar::DoubleMonthDays(int lunarYear)
{
    if (DoubleMonth(lunarYear) == 0)
        return 0;
    return (info(lunarYear) & 0x10000) ? 30 : 29;
}

int LunarCalendar::MonthDays(int lunarYear, int month)
{
    if (month < 1 || month > 12)
        return 29;
    // Month 1 tests bit 0x8000, month 12 bit 0x10. In 1900 month 1 has 29 days and month 2 has 30.
    return (info(lunarYear) & (0x10000u >> month)) ? 30 : 29;
}

// Returns 1 for Gregorian and 0 for Julian. Option 1 decides by the date and gives -1 for 5 to 14
// October 1582, which the changeover skipped; options 2 and 3 force one calendar.
int LunarCalendar::IfGregorian(int year, int month, int day, int option)
{
    switch (option) {
    case 1:
        if (year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15))))
            return 1;
        if (year == 1582 && month == 10 && day >= 5)
            return -1;
        return 0;
    case 2:
        return 1;
    case 3:
        return 0;
    default:
        return -1;
    }
}

// Day number within the year, 1 January being 1: 1 March 2000 is 1 + 31 + 28 + 1 = 61. A skipped
// day of October 1582 gives 0.
int LunarCalendar::DayDifference(int year, int month, int day)
{
    static constexpr int monthLengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int gregorian = IfGregorian(year, month, day, 1);
    if (gregorian == -1)
        return 0;
    int total = day;
    for (int m = 1; m < std::min(month, 13); ++m) {
        total += monthLengths[m];
        if (m == 2 && isGregorianLeapYear(year, gregorian == 1))
            ++total;
    }
    // Takes out the skipped days, so 15 October 1582 (288 - 10 = 278) directly follows 4 October
    // (277).
    if (year == 1582 && gregorian == 1)
        total -= 10;
    return total;
}

double LunarCalendar::EquivalentStandardDay(int year, int month, int day)
{
    const int y = year - 1;
    double days = double(y) * 365 + y / 4 + DayDifference(year, month, day) - 2;
    // The +2 cancels the -2 above, leaving the Gregorian day number in which 1 January of year 1
    // is day 1.
    if (year > 1582)
        days += y / 400 - y / 100 + 2;
    return days;
}

double LunarCalendar::Tail(double x) { return x - std::floor(x); }

double LunarCalendar::Term(int year, int n, bool withCorrections)
{
    const double y = year;
    const double juD = y * (365.2423112 - 6.4e-14 * (y - 100) * (y - 100) - 3.047e-8 * (y - 100))
                       + 15.218427 * n + 1721050.71301;
    // The Julian day number of the day before 1 January, for 2000 730119 + 1721425 = 2451544, so
    // subtracting it makes 1 January day 1.
    const double base = EquivalentStandardDay(year, 1, 0) + 1721425;
    if (!withCorrections)
        return juD - base;
    const double theta = 3e-4 * y - 0.372781384 - 0.2617913325 * n;
    const double yearCorrection =
        (1.945 * std::sin(theta) - 0.01206 * std::sin(2 * theta)) * (1.048994 - 2.583e-5 * y);
    const double moonCorrection = -0.0018 * std::sin(2.313908653 * y - 0.439822951 - 3.0443 * n);
    return juD + yearCorrection + moonCorrection - base;
}

// Reverses DayDifference into month * 100 + day: 35 in 2000 passes January's 31 days and gives
// 204, 4 February. December takes whatever is left.
double LunarCalendar::AntiDayDifference(int year, double x)
{
    int month = 1;
    for (; month < 12; ++month) {
        const int length = DayDifference(year, month + 1, 1) - DayDifference(year, month, 1);
        if (x <= length)
            break;
        x -= length;
    }
    return 100.0 * month + x;
}

int LunarCalendar::solarTermDate(int year, int n)
{
    for (const TermFix &fix : kTermFixes) {
        if (fix.year == year && fix.term == n)
            return fix.date;
    }
    // For term 3 of 2000, 35.86 is floored to 35 and becomes 204; the day 4 and the month (3 + 1)
    // / 2 = 2 give 20000204.
    const double md = AntiDayDifference(year, std::floor(Term(year, n, true)));
    const int month = (n + 1) / 2;
    const int day = int(md) % 100;
    return year * 10000 + month * 100 + day;
}

QString LunarCalendar::solarTermName(int n)
{
    if (n < 1 || n > 24)
        return {};
    // Terms 1 and 2 fall in January but stand last in the table, at 22 and 23.
    return name(kSolarTerms[n >= 3 ? n - 3 : n + 21]);
}

void LunarCalendar::ComputeSolarTerm()
{
    for (int i = 0; i < 2; ++i) {
        // Month m holds terms 2m - 1 and 2m, so February has 3 and 4.
        const int n = 2 * m_month - 1 + i;
        m_solarTerm[i].solarName = solarTermName(n);
        m_solarTerm[i].solarDate = solarTermDate(m_year, n);
    }
}

void LunarCalendar::InitializeValue()
{
    // Saved first, because the reset below wipes m_thisdate along with any earlier results.
    const QDate today = m_thisdate;
    *this = LunarCalendar();
    loadWithDay(today);

    if (today < firstSupportedDay() || today > lastSupportedDay())
        return;
    m_supported = true;

    const int dayCount = int(firstSupportedDay().daysTo(today));

    // Lunar year: whole lunar years since 1900.
    int offset = dayCount;
    int year = kFirstYear;
    int length = 0;
    // Stops once the offset is 0 or negative. A count of 384 leaves 0 at 1901, its first day; 383
    // leaves -1, and the step back below restores 1900 with offset 383.
    while (offset >= 1 && year < kLastYear) {
        length = LunarYearDays(year);
        offset -= length;
        ++year;
    }
    if (offset < 0) {
        --year;
        offset += length;
    }
    m_lunarYear = year;

    // Lunar month: the leap month follows the month of the same number.
    const int leap = DoubleMonth(year);
    bool isLeap = false;
    int i = 1;
    while (offset >= 1 && i < 13) {
        // Just past the month numbered leap, the counter steps back once so the leap month reuses
        // that number. isLeap prevents a second step back and is cleared when the following month
        // is taken.
        if (leap > 0 && i == leap + 1 && !isLeap) {
            --i;
            isLeap = true;
            length = DoubleMonthDays(year);
        } else {
            length = MonthDays(year, i);
        }
        if (isLeap && i == leap + 1)
            isLeap = false;
        ++i;
        offset -= length;
    }
    // Offset 0 means day 1 of the next month, which the loop has not classified. In 1900, offset
    // 236 stops at i = 9 with isLeap false: day 1 of leap month 8. Offset 265 stops there with
    // isLeap true: day 1 of month 9. Without leap > 0, day 1 of a year that has no leap month
    // would match at i = 1.
    if (offset == 0 && leap > 0 && i == leap + 1) {
        if (isLeap) {
            isLeap = false;
        } else {
            isLeap = true;
            --i;
        }
    }
    // The last month taken off contains the day, so it is put back.
    if (offset < 0) {
        offset += length;
        --i;
    }
    m_lunarMonth = i;
    m_isLeap = isLeap;
    m_lunarDay = offset + 1;
    m_doubleMonth = leap;

    ComputeSolarTerm();
    const int todayNumber = m_year * 10000 + m_month * 100 + m_day;
    for (const SolarTerm &term : m_solarTerm) {
        if (term.solarDate == todayNumber)
            m_solarTermTitle = term.solarName;
    }

    m_monthLunar = name(kMonthNames[std::clamp(m_lunarMonth, 1, 12) - 1]);
    m_dayLunar = name(kDayNames[std::clamp(m_lunarDay, 1, 31) - 1]);
    // Year 4 opens a sixty-year cycle: 2000 gives 16, hence stem 6 and branch 4, 庚辰, with the
    // animal 龙.
    const int k = wrap(m_lunarYear - 4, 60);
    m_zodiacLunar = name(kLunarZodiac[k % 12]);
    m_yearStem = name(kHeavenlyStems[k % 10]);
    m_yearBranch = name(kEarthlyBranches[k % 12]);

    // The month pillar turns on the first of each Gregorian month.
    const int g = 12 * m_year + m_month - 22787;
    // January 1900 has g = 14, so index 13 gives stem 3 and branch 1, 丁丑.
    m_monthStem = name(kHeavenlyStems[wrap(g - 1, 10)]);
    m_monthBranch = name(kEarthlyBranches[wrap(g - 1, 12)]);

    // The first supported day stands at 40 in the sixty-day cycle: stem 0 and branch 4, 甲辰.
    m_dayStem = name(kHeavenlyStems[(dayCount + 40) % 10]);
    m_dayBranch = name(kEarthlyBranches[(dayCount + 40) % 12]);
}

int LunarCalendar::Weekday() const
{
    return NSDateCalendar::weekdayOf(m_thisdate);
}

QString LunarCalendar::Constellation() const
{
    // 5 January becomes 105. Capricorn runs across the year's end, so it has no row and is what
    // remains when no range matches.
    const int mmdd = m_month * 100 + m_day;
    struct Sign {
        int from, to;
        const char *name;
    };
    static constexpr Sign signs[] = {
        {120, 218, "Aquarius"}, {219, 320, "Pisces"},  {321, 420, "Aries"},     {421, 520, "Taurus"},
        {521, 621, "Gemini"},   {622, 722, "Cancer"},  {723, 822, "Leo"},       {823, 922, "Virgo"},
        {923, 1022, "Libra"},   {1023, 1121, "Scorpio"}, {1122, 1221, "Sagittarius"},
    };
    for (const Sign &sign : signs) {
        if (mmdd >= sign.from && mmdd <= sign.to)
            return QString::fromLatin1(sign.name);
    }
    return QStringLiteral("Capricorn");
}
