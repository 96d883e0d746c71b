/*
 * Checks the calendar's page computation, its property-list cache and the notifications it posts.
 * The plain tests compute month and week pages directly and compare them with hand-worked texts,
 * where a page is three runs of days: those before the unit, the unit itself and those after it
 * that fill up whole rows from Sunday to Saturday. The sandboxed tests build a QNCalendarLogic or
 * touch cache files. There, pages arrive through callbacks and files may appear later, so a test
 * first waits for the delivery or the file and only then looks at the content.
 */
#include "widgets/QNCalendarLogic.h"
#include "widgets/QNPlistFileManager.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Application.h"

#include "support/TestSupport.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTime>

#include <gtest/gtest.h>

namespace {

using Days = QList<QNCalendarDate>;
using UnitDays = QNCalendarLogic::UnitDays;

// Gives a local time on a whole hour. Tests pass different hours on one day to show where the time
// of day must not matter.
QDateTime logicAt(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0), Qt::LocalTime); }

// "2015-03-29..2015-03-31" style text of a run of days, "" when empty.
QString span(const Days &days)
{
    if (days.isEmpty())
        return {};
    auto text = [](const QNCalendarDate &d) { return d.toQDate().toString(Qt::ISODate); };
    // The size follows the two ends because a day missing in the middle leaves the ends unchanged.
    // 29 to 31 March 2015 gives "2015-03-29..2015-03-31 #3".
    return text(days.first()) + QStringLiteral("..") + text(days.last()) + QStringLiteral(" #")
           + QString::number(days.size());
}

// One row of a page table: the day asked for and the three runs expected, written as span() writes
// them. An empty text stands for a run without days.
struct PageCase {
    QDate day;
    const char *previous, *selected, *following;
};

void expectPage(const UnitDays &page, const PageCase &c)
{
    // Names the day in a failure message, since many table rows share the three comparisons below.
    SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(span(page.previous), QString::fromLatin1(c.previous));
    EXPECT_EQ(span(page.selected), QString::fromLatin1(c.selected));
    EXPECT_EQ(span(page.following), QString::fromLatin1(c.following));
}

// Collects what a logic delivers.
struct Delivery {
    // Tests wait on this rather than on days, so they can tell a second delivery of an equal page
    // from none.
    int count = 0;
    UnitDays days;
    // The lambda keeps a pointer to this object, so the Delivery must stay alive and in place for
    // as long as a callback may still arrive.
    QNCalendarLogic::UnitDaysCallback callback()
    {
        return [this](const Days &p, const Days &s, const Days &f) {
            ++count;
            days = {p, s, f};
        };
    }
};

// For tests that write cache files or build a logic. The CalendarPages tests only compute and do
// without it.
class CalendarLogicTest : public testsupport::SandboxTest {};

} // namespace

TEST(CalendarPages, MonthPages)
{
    // The rows cover the possible shapes. 1 August 2015 is a Saturday, so six days of July lead
    // and five of September trail: 6 + 31 + 5 = 42, six full rows. February 2015 runs from a
    // Sunday to a Saturday and needs no neighbours. January 2016 reaches back into the year
    // before, and February 2016 has its leap day.
    const PageCase cases[] = {
        {QDate(2015, 3, 17), "", "2015-03-01..2015-03-31 #31", "2015-04-01..2015-04-04 #4"},
        {QDate(2015, 8, 1), "2015-07-26..2015-07-31 #6", "2015-08-01..2015-08-31 #31", "2015-09-01..2015-09-05 #5"},
        {QDate(2015, 2, 28), "", "2015-02-01..2015-02-28 #28", ""},
        {QDate(2016, 1, 31), "2015-12-27..2015-12-31 #5", "2016-01-01..2016-01-31 #31", "2016-02-01..2016-02-06 #6"},
        {QDate(2016, 2, 10), "2016-01-31..2016-01-31 #1", "2016-02-01..2016-02-29 #29", "2016-03-01..2016-03-05 #5"},
    };
    for (const PageCase &c : cases) {
        const UnitDays page = QNCalendarLogic::monthPage(c.day);
        expectPage(page, c);
        // The validator has to accept what the builder makes, or a good cache file would be taken
        // for a bad one.
        EXPECT_TRUE(QNCalendarLogic::isMonthPage(page, c.day));
    }
}

TEST(CalendarPages, WeekPages)
{
    // A week page is cut at the month's edge: selected holds just the days in the month of the day
    // asked for. 31 March and 2 April 2015 lie in one row, yet the first gives 3 selected and 4
    // following days, the second 3 previous and 4 selected.
    const PageCase cases[] = {
        {QDate(2015, 3, 31), "", "2015-03-29..2015-03-31 #3", "2015-04-01..2015-04-04 #4"},
        {QDate(2015, 4, 2), "2015-03-29..2015-03-31 #3", "2015-04-01..2015-04-04 #4", ""},
        {QDate(2015, 8, 1), "2015-07-26..2015-07-31 #6", "2015-08-01..2015-08-01 #1", ""},
        {QDate(2015, 8, 12), "", "2015-08-09..2015-08-15 #7", ""},
        {QDate(2015, 8, 31), "", "2015-08-30..2015-08-31 #2", "2015-09-01..2015-09-05 #5"},
        {QDate(2015, 12, 31), "", "2015-12-27..2015-12-31 #5", "2016-01-01..2016-01-02 #2"},
    };
    for (const PageCase &c : cases) {
        const UnitDays page = QNCalendarLogic::weekPage(c.day);
        expectPage(page, c);
        EXPECT_TRUE(QNCalendarLogic::isWeekPage(page, c.day));
    }
}

TEST(CalendarPages, RejectsDaysOfAnotherUnit)
{
    const QDate march(2015, 3, 10);
    UnitDays page = QNCalendarLogic::monthPage(march);
    // A complete page, but April's.
    EXPECT_FALSE(QNCalendarLogic::isMonthPage(QNCalendarLogic::monthPage(QDate(2015, 4, 1)), march));
    EXPECT_FALSE(QNCalendarLogic::isMonthPage(UnitDays{}, march));
    UnitDays gap = page;
    // Index 10 is 11 March. Both ends of the run stay as they were, so a check of the first and
    // last day alone would not notice.
    gap.selected.removeAt(10);
    EXPECT_FALSE(QNCalendarLogic::isMonthPage(gap, march));
    UnitDays cut = page;
    // Without 4 April the last row has only six days.
    cut.following.removeLast();
    EXPECT_FALSE(QNCalendarLogic::isMonthPage(cut, march));
    UnitDays moved = page;
    // 31 March changes runs while the 35 days and their order stay the same, so only the split
    // between the months is wrong.
    moved.following.prepend(moved.selected.takeLast());
    EXPECT_FALSE(QNCalendarLogic::isMonthPage(moved, march));
    // A week row of the same month is not the row of another day.
    EXPECT_FALSE(QNCalendarLogic::isWeekPage(QNCalendarLogic::weekPage(QDate(2015, 3, 3)), march));
    // These two days share all seven days of their row. The page is still refused, because its
    // split belongs to March.
    EXPECT_FALSE(QNCalendarLogic::isWeekPage(QNCalendarLogic::weekPage(QDate(2015, 3, 31)), QDate(2015, 4, 2)));
}

TEST(CalendarPages, DictionaryRoundTrip)
{
    const UnitDays page = QNCalendarLogic::monthPage(QDate(2015, 8, 5));
    const QVariantMap dict = QNCalendarLogic::dictionaryWithUnitDays(page);
    // QVariantMap returns its keys sorted, so the order in this list is fixed.
    EXPECT_EQ(dict.keys(), (QStringList{"following", "previous", "selected"}));
    EXPECT_EQ(dict.value("previous").toList().first().toMap(), QNCalendarDate::dateWithYearMonthDay(2015, 7, 26).dictionary());
    const UnitDays back = QNCalendarLogic::getUnitDaysFromDictionary(dict);
    EXPECT_TRUE(QNCalendarLogic::isMonthPage(back, QDate(2015, 8, 5)));
    EXPECT_EQ(span(back.following), span(page.following));
    // Keys that are absent read back as empty runs and do not spoil the one that is present.
    const UnitDays partial = QNCalendarLogic::getUnitDaysFromDictionary({{"selected", dict.value("selected")}});
    EXPECT_TRUE(partial.previous.isEmpty());
    EXPECT_TRUE(partial.following.isEmpty());
    EXPECT_EQ(partial.selected.size(), 31);
}

TEST_F(CalendarLogicTest, CacheFileNamesAndContentReadableByPython)
{
    QNCalendarLogic logic;
    Delivery month, week;
    logic.getMonthCalendarDataByDate(logicAt(2015, 3, 17, 10), month.callback());
    logic.getWeekCalendarDataByDate(logicAt(2015, 3, 31, 10), week.callback());
    const QString folder = platform::Sandbox::documents() + QStringLiteral("/QNCalendarData/");
    // A name carries year, month and, for weeks, a week number. Counting from the row that holds 1
    // January, the row of 29 March 2015 is the 14th.
    const QStringList files = {"QNMonthData_2015_3", "QNWeekData_2015_3_14"};
    // Delivery and file are separate events with no order assumed between them, so both are waited
    // for.
    ASSERT_TRUE(testsupport::waitFor([&] {
        return month.count == 1 && week.count == 1 && QFile::exists(folder + files[0]) && QFile::exists(folder + files[1]);
    }));
    // The row of 2 April shares the week number but lives in April's file.
    EXPECT_EQ(QNCalendarLogic::weekFileName(QDate(2015, 4, 2)), QStringLiteral("QNWeekData_2015_4_14"));
    // This row also holds 1 January 2016, so its number is already 1 while year and month remain
    // those of the day.
    EXPECT_EQ(QNCalendarLogic::weekFileName(QDate(2015, 12, 31)), QStringLiteral("QNWeekData_2015_12_1"));
    EXPECT_EQ(QNCalendarLogic::monthFilePath(QDate(2015, 3, 9)), folder + "QNMonthData_2015_3");

    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // The names and files have been checked by now; only the reading by a second plist
    // implementation is skipped.
    if (python.isEmpty())
        GTEST_SKIP() << "python3 not installed";
    // Prints one line per file: the sorted keys, the previous days, the last selected day and the
    // following days. The assertion demands real integers, so a number stored as text or as a real
    // ends the script with a non-zero exit code.
    const char *script =
        "import plistlib,sys\n"
        "for p in sys.argv[1:]:\n"
        "  d=plistlib.load(open(p,'rb'))\n"
        "  f=lambda k: ','.join('%d-%d-%d'%(x['year'],x['month'],x['day']) for x in d[k])\n"
        "  assert all(type(x[k]) is int for l in d.values() for x in l for k in x)\n"
        "  print(sorted(d), f('previous'), f('selected').split(',')[-1], f('following'))\n";
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), folder + files[0], folder + files[1]});
    ASSERT_TRUE(process.waitForFinished(-1));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // Both files give the same line, because the month and the week page of 31 March end alike.
    // The double space is where the empty previous run is printed.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
              QStringLiteral("['following', 'previous', 'selected']  2015-3-31 2015-4-1,2015-4-2,2015-4-3,2015-4-4\n"
                             "['following', 'previous', 'selected']  2015-3-31 2015-4-1,2015-4-2,2015-4-3,2015-4-4\n"));
}

TEST_F(CalendarLogicTest, MovesDeliverPagesOncePerDay)
{
    QNCalendarLogic logic;
    Delivery delivery;
    // The first move delivers even for the day already selected.
    logic.moveToMonthForDate(logic.selectedDate(), delivery.callback());
    ASSERT_TRUE(testsupport::waitFor([&] { return delivery.count == 1; }));
    EXPECT_TRUE(QNCalendarLogic::isMonthPage(delivery.days, QDate::currentDate()));

    // The day is now selected and delivered, so asking for it again must bring nothing.
    logic.moveToMonthForDate(logic.selectedDate(), delivery.callback());
    // An absence cannot be waited for. The loop runs for a fixed time so that a wrong second
    // delivery could show up.
    testsupport::spin(std::chrono::milliseconds(200));
    EXPECT_EQ(delivery.count, 1);

    logic.moveToMonthForDate(logicAt(2015, 3, 3), delivery.callback());
    ASSERT_TRUE(testsupport::waitFor([&] { return delivery.count == 2; }));
    // With March's file in place, the next move stays in a month that is already cached.
    ASSERT_TRUE(testsupport::waitFor([&] { return QFile::exists(QNCalendarLogic::monthFilePath(QDate(2015, 3, 1))); }));
    // Another day of the same month still counts as a move and delivers the page again.
    logic.moveToMonthForDate(logicAt(2015, 3, 20), delivery.callback());
    ASSERT_TRUE(testsupport::waitFor([&] { return delivery.count == 3; }));
    expectPage(delivery.days, {QDate(2015, 3, 20), "", "2015-03-01..2015-03-31 #31", "2015-04-01..2015-04-04 #4"});
    EXPECT_EQ(logic.selectedDate(), logicAt(2015, 3, 20));
    EXPECT_EQ(logic.firstDateInSelectedMonth(), logicAt(2015, 3, 1));
    // Ends of ranges are the last second of their day, beginnings its midnight.
    EXPECT_EQ(logic.lastDateInSelectedMonth(), QDateTime(QDate(2015, 3, 31), QTime(23, 59, 59), Qt::LocalTime));
    // The calendar's range includes the neighbours' days, so it ends on Saturday 4 April. March
    // 2015 starts on a Sunday, hence both beginnings below coincide and the previous partial week
    // has 0 days.
    EXPECT_EQ(logic.lastDateOnCalendarOfSelectedMonth(), QDateTime(QDate(2015, 4, 4), QTime(23, 59, 59), Qt::LocalTime));
    EXPECT_EQ(logic.firstDateOnCalendarOfSelectedMonth(), logicAt(2015, 3, 1));
    EXPECT_EQ(logic.numberOfDaysInPreviousPartialWeek(), 0);
    EXPECT_EQ(logic.numberOfDaysInFollowingPartialWeek(), 4);

    Delivery week;
    logic.moveToWeekForDate(logicAt(2015, 4, 2), week.callback());
    ASSERT_TRUE(testsupport::waitFor([&] { return week.count == 1; }));
    expectPage(week.days, {QDate(2015, 4, 2), "2015-03-29..2015-03-31 #3", "2015-04-01..2015-04-04 #4", ""});
    // The selected month's part of the row begins on 1 April; the row itself begins on 29 March,
    // as checked below.
    EXPECT_EQ(logic.firstDateInSelectedWeekInSelectedMonth(), logicAt(2015, 4, 1));
    EXPECT_EQ(span(logic.daysInSelectedWeekInPreviousMonth()), QStringLiteral("2015-03-29..2015-03-31 #3"));
    EXPECT_EQ(logic.firstDateOnCalendarOfSelectedWeek(), logicAt(2015, 3, 29));
    // The current month's file belongs to the first move of this test.
    EXPECT_TRUE(testsupport::waitFor([] {
        return QFile::exists(QNCalendarLogic::weekFilePath(QDate(2015, 4, 2)))
               && QFile::exists(QNCalendarLogic::monthFilePath(QDate::currentDate()));
    }));
}

TEST_F(CalendarLogicTest, CachedPageLeavesTheFieldsAlone)
{
    {
        // A logic of its own writes April's file and is gone before the next one starts, so the
        // second has only the file to go by.
        QNCalendarLogic writer;
        Delivery april;
        writer.getMonthCalendarDataByDate(logicAt(2015, 4, 1), april.callback());
        ASSERT_TRUE(testsupport::waitFor([&] { return april.count == 1 && QFile::exists(QNCalendarLogic::monthFilePath(QDate(2015, 4, 1))); }));
    }
    QNCalendarLogic logic;
    Delivery march, april;
    logic.moveToMonthForDate(logicAt(2015, 3, 5), march.callback());
    ASSERT_TRUE(testsupport::waitFor([&] { return march.count == 1; }));
    // Asks for a page without moving there: April is delivered, but the selected month has to stay
    // March.
    logic.getMonthCalendarDataByDate(logicAt(2015, 4, 1), april.callback());
    ASSERT_TRUE(testsupport::waitFor([&] { return april.count == 1; }));
    EXPECT_EQ(span(april.days.selected), QStringLiteral("2015-04-01..2015-04-30 #30"));
    EXPECT_EQ(span(logic.daysInSelectedMonth()), QStringLiteral("2015-03-01..2015-03-31 #31"));
}

TEST_F(CalendarLogicTest, BadCacheFilesAreRecomputedAndRewritten)
{
    const QString path = QNCalendarLogic::monthFilePath(QDate(2015, 8, 1));
    // A well-formed page that will be stored under the wrong month's name.
    const QVariantMap wrongMonth = QNCalendarLogic::dictionaryWithUnitDays(QNCalendarLogic::monthPage(QDate(2015, 9, 1)));
    struct Bad {
        const char *name;
        std::function<void()> write;
    } cases[] = {
        {"array", [&] { QNPlistFileManager::writeArrDataToPlistFileAtPath({1, 2, 3}, path); }},
        {"not a plist",
         [&] {
             // QFile does not create folders. This case needs the one that exists since the case
             // before it.
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("garbage");
         }},
        {"another month's days", [&] { QNPlistFileManager::writeDicDataToPlistFileAtPath(wrongMonth, path); }},
        {"empty dictionary", [&] { QNPlistFileManager::writeDicDataToPlistFileAtPath({{"selected", QVariantList{}}}, path); }},
    };
    for (const Bad &bad : cases) {
        SCOPED_TRACE(bad.name);
        bad.write();
        QNCalendarLogic::CacheError error;
        // Any day of August leads to the same file, so 20 August reads what was written at the
        // path of 1 August.
        const auto read = QNCalendarLogic::getLocalMonthDataForDate(QDate(2015, 8, 20), &error);
        // Either unreadable (the data error) or readable but not this month's page.
        if (!read) {
            EXPECT_EQ(error.code, QNCalendarLogic::kLocalDataError);
            EXPECT_EQ(error.message, QStringLiteral("Error_Calendar_LocalDataError_Message"));
        } else {
            EXPECT_FALSE(QNCalendarLogic::isMonthPage(*read, QDate(2015, 8, 1)));
        }

        QNCalendarLogic logic;
        Delivery delivery;
        logic.getMonthCalendarDataByDate(logicAt(2015, 8, 15), delivery.callback());
        ASSERT_TRUE(testsupport::waitFor([&] { return delivery.count == 1; }));
        EXPECT_TRUE(QNCalendarLogic::isMonthPage(delivery.days, QDate(2015, 8, 1)));
        // The page can arrive before the repaired file does, so the file is read again until it
        // holds August.
        ASSERT_TRUE(testsupport::waitFor([&] {
            const auto fixed = QNPlistFileManager::readDicDataFromPlistFileAtPath(path);
            return fixed && QNCalendarLogic::isMonthPage(QNCalendarLogic::getUnitDaysFromDictionary(*fixed), QDate(2015, 8, 1));
        }));
    }
    // September's page was only ever stored at August's path, so there is no file for September
    // itself and the error differs from that of an unreadable one.
    QNCalendarLogic::CacheError missing;
    EXPECT_FALSE(QNCalendarLogic::getLocalMonthDataForDate(QDate(2015, 9, 1), &missing));
    EXPECT_EQ(missing.code, QNCalendarLogic::kNoLocalDataError);
    EXPECT_EQ(missing.message, QStringLiteral("Error_Calendar_NoCorrespondingLocalData_Message"));
}

TEST_F(CalendarLogicTest, UnwritableCacheStillDeliversPages)
{
    // A file where the cache folder should be: nothing can be written below it.
    QFile blocker(platform::Sandbox::documents() + QStringLiteral("/QNCalendarData"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Saving directly brings the error to light; the move further down has no way to report it and
    // must deliver its page regardless.
    const auto error = QNCalendarLogic::saveWeekCalendarDataToLocal(
        QNCalendarLogic::dictionaryWithUnitDays(QNCalendarLogic::weekPage(QDate(2015, 3, 3))), QDate(2015, 3, 3));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, QNCalendarLogic::kWriteFailedError);
    EXPECT_EQ(error->message, QStringLiteral("Error_Calendar_WriteToPlistFileFailed_Message"));

    QNCalendarLogic logic;
    Delivery week;
    logic.moveToWeekForDate(logicAt(2015, 3, 3), week.callback());
    ASSERT_TRUE(testsupport::waitFor([&] { return week.count == 1; }));
    EXPECT_EQ(span(week.days.selected), QStringLiteral("2015-03-01..2015-03-07 #7"));
}

TEST_F(CalendarLogicTest, OverlappingMovesEachGetTheirOwnPage)
{
    QNCalendarLogic logic;
    std::vector<UnitDays> pages;
    const QDate months[] = {QDate(2015, 1, 10), QDate(2015, 2, 10), QDate(2015, 3, 10), QDate(2015, 4, 10), QDate(2015, 5, 10)};
    // The moves are issued back to back, without waiting for a page in between.
    for (const QDate &m : months)
        logic.moveToMonthForDate(QDateTime(m, QTime(0, 0), Qt::LocalTime),
                                 [&pages](const Days &p, const Days &s, const Days &f) { pages.push_back({p, s, f}); });
    ASSERT_TRUE(testsupport::waitFor([&] { return pages.size() == 5; }));
    // The order of arrival is left open. Each page is measured against the month of its own first
    // selected day, which exposes a page mixed from two months.
    for (const UnitDays &page : pages) {
        const QDate month = page.selected.first().toQDate();
        EXPECT_TRUE(QNCalendarLogic::isMonthPage(page, month));
    }
    for (const QDate &m : months) {
        ASSERT_TRUE(testsupport::waitFor([&] { return QFile::exists(QNCalendarLogic::monthFilePath(m)); }));
        const auto stored = QNPlistFileManager::readDicDataFromPlistFileAtPath(QNCalendarLogic::monthFilePath(m));
        ASSERT_TRUE(stored);
        EXPECT_TRUE(QNCalendarLogic::isMonthPage(QNCalendarLogic::getUnitDaysFromDictionary(*stored), m));
    }
}

TEST_F(CalendarLogicTest, NotifiesDayChangesOnly)
{
    QObject observer;
    QStringList posts;
    // Observers are registered before the logic is built, because its constructor already posts
    // both notifications. Delivery on the posting thread lets the test compare right after a call,
    // without running the event loop.
    auto &center = platform::NotificationCenter::defaultCenter();
    for (const QString &name : {QNCalendarLogic::UpdateTodayNotification, QNCalendarLogic::UpdateSelectedDateNotification})
        center.addObserver(&observer, name, [&posts](const platform::Notification &n) {
            posts << n.name + QLatin1Char(' ') + n.userInfo.value("date").toDateTime().date().toString(Qt::ISODate);
        }, platform::Delivery::PostingThread);

    QNCalendarLogic logic;
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_EQ(posts, (QStringList{"updateTodayNotification " + today, "UpdateSelectedDateNotification " + today}));
    posts.clear();

    logic.setSelectedDate(logicAt(2015, 3, 9, 10));
    // The same day at another hour and an invalid time are both ignored: no post follows, and the
    // selection keeps its 10 o'clock.
    logic.setSelectedDate(logicAt(2015, 3, 9, 18));
    logic.setSelectedDate(QDateTime());
    EXPECT_EQ(posts, (QStringList{"UpdateSelectedDateNotification 2015-03-09"}));
    EXPECT_EQ(logic.selectedDate(), logicAt(2015, 3, 9, 10));
    posts.clear();

    // A significant time change makes the logic notice the current day again.
    logic.setToday(logicAt(2015, 3, 9));
    center.post(platform::Application::SignificantTimeChangeNotification);
    EXPECT_EQ(logic.today().date(), QDate::currentDate());
    EXPECT_EQ(posts, (QStringList{"updateTodayNotification 2015-03-09", "updateTodayNotification " + today}));

    bool dayDelivered = false;
    // 9 March is already the selected day, yet a day move still calls back, with the time as it
    // was passed in.
    logic.moveToDayForDate(logicAt(2015, 3, 9, 11), [&](const QDateTime &date) { dayDelivered = date == logicAt(2015, 3, 9, 11); });
    ASSERT_TRUE(testsupport::waitFor([&] { return dayDelivered; }));
}
