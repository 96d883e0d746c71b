/*
 * Checks the pick-up day that the devserver makes up for a class. The day, the clock reading and
 * the store of leave notes are all passed in, so the test fixes them and does not depend on the
 * real date. One note is stored first; then a past day, the current day at noon and the next day
 * are requested and their event states compared. In these states "1" is punched, "2" is on leave
 * and "0" is neither.
 */
#include "tools/devserver/LeaveStore.h"
#include "tools/devserver/PickUpRoutes.h"
#include "support/TestSupport.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Gives the states of one child's events in reply order. An index out of range gives an empty
// list, so a comparison fails instead of crashing.
QStringList pickUpRoutesStates(const QJsonArray &children, int child)
{
    QStringList out;
    for (const QJsonValue &event : children.at(child).toObject().value(QStringLiteral("attendanceInformationList")).toArray())
        out.append(event.toObject().value(QStringLiteral("isCreditCard")).toString());
    return out;
}

} // namespace

TEST(PickUpRoutesTest, ADayReadsTheSameAndFollowsTheClockAndLeaveNotes)
{
    devserver::LeaveStore leaves;
    const QDate today(2026, 12, 14);
    const QDateTime now(today, QTime(12, 0));
    // The note covers 12 and 13 December in full and ends before today, the 14th. The day checked
    // below, the 13th, is its last.
    const qint64 id = leaves.add(QStringLiteral("71003"), QDateTime(today.addDays(-2), QTime(0, 0)),
                                 QDateTime(today.addDays(-1), QTime(23, 59, 59)), QStringLiteral("看牙医"));
    ASSERT_GT(id, 0);

    EXPECT_FALSE(devserver::PickUpRoutes::day(QStringLiteral("69999"), today, now, leaves));
    const auto earlier = devserver::PickUpRoutes::day(QStringLiteral("61001"), today.addDays(-1), now, leaves);
    ASSERT_TRUE(earlier);
    EXPECT_EQ(earlier->size(), 12);
    // A past day has to come out the same an hour later, so its made-up punches may depend neither
    // on the clock nor on chance.
    EXPECT_EQ(earlier, devserver::PickUpRoutes::day(QStringLiteral("61001"), today.addDays(-1), now.addSecs(3600), leaves));

    // 张乐乐 (second) is on leave with the server's times; the others were punched or missed.
    const QJsonObject leave = earlier->at(1).toObject().value(QStringLiteral("attendanceInformationList")).toArray().at(0).toObject();
    EXPECT_EQ(pickUpRoutesStates(*earlier, 1), (QStringList{"2", "2", "2", "2"}));
    EXPECT_TRUE(leave.value(QStringLiteral("endTime")).toString().endsWith(QStringLiteral(".0")));
    EXPECT_EQ(leave.value(QStringLiteral("leaveContent")).toString(), QStringLiteral("看牙医"));
    int punched = 0;
    for (int child = 0; child < earlier->size(); ++child)
        punched += int(pickUpRoutesStates(*earlier, child).count(QStringLiteral("1")));
    // Twelve children with four events make 48. Four of them are on leave, so up to 44 can be
    // punched, and more than 20 have to be.
    EXPECT_GT(punched, 20);
    const QJsonObject first = earlier->at(0).toObject().value(QStringLiteral("attendanceInformationList")).toArray().at(0).toObject();
    // This event may be punched or missed, and a missed one has no time or photo to compare.
    if (first.value(QStringLiteral("isCreditCard")).toString() == QLatin1String("1")) {
        EXPECT_TRUE(first.value(QStringLiteral("pickUpTime")).toString().startsWith(today.addDays(-1).toString(Qt::ISODate)));
        EXPECT_FALSE(first.value(QStringLiteral("photosBigUrl")).toString().isEmpty());
    }

    // Today afternoon's events have not happened at noon; tomorrow nothing has.
    const auto todays = devserver::PickUpRoutes::day(QStringLiteral("61002"), today, now, leaves);
    // mid(2) skips the two morning events, whose states at noon are left open, and leaves the two
    // of the afternoon.
    for (int child = 0; child < todays->size(); ++child)
        EXPECT_EQ(pickUpRoutesStates(*todays, child).mid(2), (QStringList{"0", "0"}));
    const auto tomorrow = devserver::PickUpRoutes::day(QStringLiteral("61002"), today.addDays(1), now, leaves);
    for (int child = 0; child < tomorrow->size(); ++child)
        EXPECT_EQ(pickUpRoutesStates(*tomorrow, child), (QStringList{"0", "0", "0", "0"}));
}
