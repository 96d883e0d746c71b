#include "DevServerFixture.h"

#include "tools/devserver/CommentStore.h"
#include "tools/devserver/MomentStore.h"
#include "tools/devserver/NoticeStore.h"
#include "tools/devserver/SeedClock.h"

#include <QJsonArray>
#include <QRegularExpression>

using devserver::SeedClock;

TEST(SeedClockTest, SeedMomentsStayWhereTheStartPutThemAndNeverAfterIt)
{
    const SeedClock clock(QDateTime(QDate(2026, 3, 10), QTime(8, 0, 0, 500)));
    EXPECT_EQ(clock.start(), QDateTime(QDate(2026, 3, 10), QTime(8, 0)));
    const struct {
        int daysAgo;
        QTime clockTime;
        QDateTime expected;
    } cases[] = {
        {1, QTime(17, 40), QDateTime(QDate(2026, 3, 9), QTime(17, 40))},
        // Today: kept in the first four of the eight hours gone by, the rest of the day in order
        // into the last four, whichever side of the start the clock lies on.
        {0, QTime(3, 0), QDateTime(QDate(2026, 3, 10), QTime(3, 0))},
        {0, QTime(7, 30), QDateTime(QDate(2026, 3, 10), QTime(4, 42))},
        {0, QTime(9, 0), QDateTime(QDate(2026, 3, 10), QTime(5, 0))},
        {0, QTime(12, 0), QDateTime(QDate(2026, 3, 10), QTime(5, 36))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.clockTime.toString().toStdString());
        EXPECT_EQ(clock.at(c.daysAgo, c.clockTime), c.expected);
    }
    // Replies: as seeded when that fits, else between their post and the start, in order.
    const QDateTime post(QDate(2026, 3, 9), QTime(17, 40));
    EXPECT_EQ(clock.replyAt(post, 0, 2, 300), QDateTime(QDate(2026, 3, 10), QTime(3, 0)));
    EXPECT_EQ(clock.replyAt(post, 0, 2, 2000), post.addSecs(60));
    EXPECT_EQ(clock.replyAt(post, 1, 2, 0), clock.start());
    const QDateTime late = clock.start().addSecs(-90);
    EXPECT_LE(clock.replyAt(late, 0, 3, 500), clock.replyAt(late, 1, 3, 400));
    EXPECT_LE(clock.replyAt(late, 2, 3, 10), clock.start());
    EXPECT_GE(clock.replyAt(late, 0, 3, 500), late);
}

// A devserver started at 11:05:30 put a seed of 11:05 after one of 16:20, and every list
// that showed today's newest first began with the wrong one until the afternoon.
TEST(SeedClockTest, TodaysSeedsKeepTheirOrderAndLieBeforeTheStartWheneverItStarts)
{
    for (int startMinute = 0; startMinute < 24 * 60; startMinute += 7) {
        const SeedClock clock(QDateTime(QDate(2026, 3, 10), QTime(0, 0).addSecs(startMinute * 60 + 30)));
        SCOPED_TRACE(clock.start().toString().toStdString());
        QDateTime before = clock.at(0, QTime(0, 0));
        for (int minute = 1; minute < 24 * 60; ++minute) {
            const QDateTime at = clock.at(0, QTime(0, 0).addSecs(minute * 60));
            ASSERT_LE(at, clock.start()) << minute;
            ASSERT_GE(at, before) << minute;
            before = at;
        }
        // Seeds a few minutes apart stay apart, to the second the records carry.
        if (startMinute >= 60) {
            EXPECT_LT(clock.at(0, QTime(11, 5)), clock.at(0, QTime(16, 20)));
        }
    }
}

TEST(SeedClockTest, PostsKeepTheDatesOfTheStartWhateverTheDayTheyAreAskedOn)
{
    const SeedClock clock(QDateTime(QDate(2026, 3, 10), QTime(8, 0)));
    devserver::CommentStore comments;
    QString error;
    // The seed files of the source tree, as the test environment names them.
    const QString data = qEnvironmentVariable("BRIGHTWICK_DEVSERVER_DIR") + QStringLiteral("/data");
    ASSERT_TRUE(comments.load(data, clock, &error)) << error.toStdString();
    const auto c3 = comments.post(devserver::CommentStore::Kind::Comment, QStringLiteral("C3"));   // a day ago, 17:40
    ASSERT_TRUE(c3);
    EXPECT_EQ(c3->value(QStringLiteral("date")).toString(), QStringLiteral("2026-03-09"));
    EXPECT_EQ(c3->value(QStringLiteral("time")).toString(), QStringLiteral("17:40"));
    EXPECT_FALSE(c3->contains(QStringLiteral("daysAgo")));
}

// Everything the lists send lies before the start, replies after their post, and no time
// carries milliseconds.
TEST_F(DevServerFixture, SeededTimesLieBeforeTheStartAndRepliesAfterTheirPost)
{
    const QString start = SeedClock::text(server.clock().start());
    const QRegularExpression dayTime(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d(:\\d\\d)?$"));
    int checked = 0;
    const auto before = [&](const QString &at, const QString &after) {
        ++checked;
        EXPECT_TRUE(dayTime.match(at).hasMatch()) << at.toStdString();
        EXPECT_LE(at, start) << at.toStdString();
        EXPECT_GE(at, after) << at.toStdString() << " before " << after.toStdString();
    };
    using Kind = devserver::CommentStore::Kind;
    for (const QString classId : {"61001", "61002", "62001"}) {
        for (const Kind kind : {Kind::Comment, Kind::Album}) {
            for (const QJsonObject &post : server.comments().postsOfClass(kind, classId)) {
                const QString posted = post.value(QStringLiteral("date")).toString() + QLatin1Char(' ')
                                       + post.value(QStringLiteral("time")).toString();
                before(posted, QString());
                for (const QJsonValue &reply : post.value(QStringLiteral("topic")).toArray())
                    before(reply.toObject().value(QStringLiteral("parentdate")).toString(), posted);
            }
        }
        for (const QJsonObject &notice : server.notices().notices(classId))
            before(notice.value(QStringLiteral("time")).toString(), QString());
    }
    for (const QJsonObject &post : server.moments().posts([](const QJsonObject &) { return true; })) {
        const QString posted = post.value(QStringLiteral("createtime")).toString();
        before(posted, QString());
        for (const QJsonValue &reply : post.value(QStringLiteral("comments")).toArray())
            before(reply.toObject().value(QStringLiteral("parentdate")).toString(), posted);
    }
    EXPECT_GT(checked, 100);
}

TEST_F(DevServerFixture, ANewAlbumPostAndARepostTakeTheMomentTheyWereMade)
{
    // 王芳 reposts 大一班's A2 (a day old) to 中二班.
    const auto shared = soap(QStringLiteral("SOAP"), QStringLiteral("BabyPhotoInterface.asmx"), QStringLiteral("share"),
                             {{"userId", "10001$11000000"}, {"type", "10"}, {"messageId", "A2"}, {"messageType", "002"}, {"id", "61002"}});
    ASSERT_TRUE(shared);
    ASSERT_EQ(soapResult(shared->body, QStringLiteral("share")).value(QStringLiteral("result")).toString(), QStringLiteral("success"));
    const QDateTime now = QDateTime::currentDateTime();
    const QJsonObject newest =
        server.comments().postsOfClass(devserver::CommentStore::Kind::Album, QStringLiteral("61002")).first();
    EXPECT_TRUE(newest.value(QStringLiteral("id")).toString().startsWith(QStringLiteral("A2-R")));
    EXPECT_EQ(newest.value(QStringLiteral("date")).toString(), now.toString(QStringLiteral("yyyy-MM-dd")));
    const QTime time = QTime::fromString(newest.value(QStringLiteral("time")).toString(), QStringLiteral("HH:mm"));
    ASSERT_TRUE(time.isValid()) << newest.value(QStringLiteral("time")).toString().toStdString();
    EXPECT_LE(std::abs(time.secsTo(now.time())), 120);
    EXPECT_EQ(server.comments().post(devserver::CommentStore::Kind::Album, QStringLiteral("A2"))->value(QStringLiteral("date")),
              QJsonValue(server.clock().start().date().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"))));
}
