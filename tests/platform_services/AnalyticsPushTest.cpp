/*
 * Exercises the Analytics and PushSdk objects, each reached through shared() and so carrying its
 * state from one test to the next. For that reason the tests reset them before use and again
 * afterwards. Analytics calls are checked at once through its event list, while PushSdk answers
 * through callbacks that arrive after the call returns, so those tests wait for an answer before
 * they look at the state.
 */
#include "platform/services/Analytics.h"
#include "platform/services/PushSdk.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QThread>

using platform::Analytics;
using platform::PushSdk;

TEST(AnalyticsTest, RecordsStartAndPageViews)
{
    Analytics &a = Analytics::shared();
    a.reset();
    a.setAppVersion(QStringLiteral("4.2.1.27"));
    a.startWithAppKey(QStringLiteral("key"), 0, QString());
    // Two begins and one end leave 2 - 1 = 1 view of the page open.
    a.beginLogPageView(QStringLiteral("PageOne"));
    a.beginLogPageView(QStringLiteral("PageOne"));
    a.endLogPageView(QStringLiteral("PageOne"));
    a.endLogPageView(QStringLiteral("Other"));

    EXPECT_TRUE(a.isStarted());
    EXPECT_EQ(a.appKey(), QStringLiteral("key"));
    EXPECT_EQ(a.appVersion(), QStringLiteral("4.2.1.27"));
    EXPECT_EQ(a.reportPolicy(), 0);
    EXPECT_EQ(a.openViews(QStringLiteral("PageOne")), 1);
    EXPECT_EQ(a.openViews(QStringLiteral("Other")), 0) << "an end without a begin opens nothing";
    const auto events = a.events();
    // The start, two begins and two ends make five, so the end without a begin is recorded too,
    // while setting the version adds no event. Index 3 is the end of PageOne.
    ASSERT_EQ(events.size(), 5);
    EXPECT_EQ(events[0].kind, Analytics::Event::Kind::Start);
    EXPECT_EQ(events[3].kind, Analytics::Event::Kind::PageEnd);
    EXPECT_EQ(events[3].page, QStringLiteral("PageOne"));
    a.reset();
    EXPECT_FALSE(a.isStarted());
    EXPECT_TRUE(a.events().isEmpty());
}

namespace {

class PushSdkTest : public ::testing::Test {
protected:
    void SetUp() override { push.reset(); }
    void TearDown() override { push.reset(); }

    // Registers and waits for the answer: "ok", "error", or "" when none came.
    QString registerAndWait(const QByteArray &token)
    {
        QString answer;
        // Stays null when no answer comes, so the thread check below fails then as well.
        QThread *thread = nullptr;
        push.registerDevice(token, [&] { answer = QStringLiteral("ok"); thread = QThread::currentThread(); },
                            [&] { answer = QStringLiteral("error"); thread = QThread::currentThread(); });
        EXPECT_TRUE(answer.isEmpty()) << "answers come later, never inside the call";
        testsupport::waitFor([&] { return !answer.isEmpty(); });
        // Both callbacks must run on the application object's thread.
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
        return answer;
    }

    PushSdk &push = PushSdk::shared();
};

} // namespace

TEST_F(PushSdkTest, RegistrationNeedsAStartedSdkAnAccountAndAToken)
{
    // The first row has all that is needed; each later row takes away one thing, so its error can
    // have only that cause.
    const struct {
        bool started;
        QString account;
        QByteArray token;
        QString expected;
    } cases[] = {
        {true, QStringLiteral("12345$62000000"), QByteArray("\x01\x02", 2), QStringLiteral("ok")},
        {false, QStringLiteral("12345$62000000"), QByteArray("\x01\x02", 2), QStringLiteral("error")},
        {true, QString(), QByteArray("\x01\x02", 2), QStringLiteral("error")},
        {true, QStringLiteral("12345$62000000"), QByteArray(), QStringLiteral("error")},
    };
    for (const auto &c : cases) {
        // Clears the previous row's registration and account, without which the count of 1 below
        // would not hold.
        push.reset();
        if (c.started)
            push.startApp(QStringLiteral("2200000000"), QStringLiteral("ACCESSKEY"));
        push.setAccount(c.account);
        EXPECT_EQ(registerAndWait(c.token), c.expected) << c.account.toStdString();
        EXPECT_EQ(push.isRegistered(), c.expected == QStringLiteral("ok"));
        // A failed attempt is recorded as well, with the account and token it was made with,
        // though the device does not count as registered.
        ASSERT_EQ(push.registrations().size(), 1);
        EXPECT_EQ(push.registrations()[0].account, c.account);
        EXPECT_EQ(push.registrations()[0].token, c.token);
    }
}

TEST_F(PushSdkTest, ScriptedFailuresAndUnregistration)
{
    push.startApp(QStringLiteral("2200000000"), QStringLiteral("ACCESSKEY"));
    push.setAccount(QStringLiteral("u1"));
    int calls = 0;
    // The counter goes up before it is compared: the first call gives 1 > 1, a refusal, and the
    // second 2 > 1, an acceptance.
    push.setRegistrationResponder([&](const PushSdk::Registration &) { return ++calls > 1; });
    EXPECT_EQ(registerAndWait("t"), QStringLiteral("error"));
    EXPECT_EQ(registerAndWait("t"), QStringLiteral("ok"));
    // The binding names the account whose registration has just succeeded.
    EXPECT_EQ(push.binding().account, QStringLiteral("u1"));

    bool unregistered = false;
    push.unregisterDevice([&] { unregistered = true; }, [] { ADD_FAILURE() << "unregistration failed"; });
    ASSERT_TRUE(testsupport::waitFor([&] { return unregistered; }));
    EXPECT_FALSE(push.isRegistered());
    EXPECT_EQ(push.unregistrationCount(), 1);

    // Optional, so that an answer of false can be told from no answer yet.
    std::optional<bool> needsRegistration;
    push.initForReregister([&](bool isUnregistered) { needsRegistration = isUnregistered; });
    ASSERT_TRUE(testsupport::waitFor([&] { return needsRegistration.has_value(); }));
    // True because the device was unregistered just above.
    EXPECT_TRUE(*needsRegistration);

    // The payload must come back unchanged and as the only entry.
    const QVariantMap payload{{QStringLiteral("Type"), 1}};
    push.handleReceiveNotification(payload);
    EXPECT_EQ(push.receivedNotifications(), QList<QVariantMap>{payload});
}
