/*
 * Feeds hand-built push payloads to the app delegate in each application state and checks what
 * follows: stored unread counts, icon badge, vibrations, banners, posted notifications and the
 * window lock. The fixture launches the app, then records the names of the notifications it
 * watches, so a test sets the state, delivers a payload and compares that record. Singletons such
 * as the notification, banner and lock objects outlive a single push, which is why the tests
 * clear, reset or unlock them at set points. A separate test at the end needs no launched app and
 * checks the screen built for each push type.
 */
#include "RoadFixture.h"

#include "app/PushNavigation.h"
#include "app/UILockView.h"
#include "comments/TeacherCommentViewController.h"
#include "core/AppNotifications.h"
#include "info/ParentingCollectionViewController.h"
#include "info/SafePickViewController.h"
#include "pickup/SafePickUpViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/ViewController.h"

#include <QObject>

using testsupport::FakeReply;
using namespace std::chrono_literals;

// Pushes reach the app delegate with an injected payload and application state.
class PushTest : public RoadFixture {
protected:
    // One observer identity for all the watched events, so a single removal call in TearDown drops
    // every registration.
    QObject watcher;
    // Event names in order of arrival. They pile up over several pushes, so a test that wants only
    // the latest reaction clears the list first.
    QStringList events;

    // The server's reply is set before the launch so that requests made from then on find one. The
    // observers come after it, so events posted during the launch call are not recorded.
    void SetUp() override
    {
        RoadFixture::SetUp();
        server.onAny(FakeReply::json(R"({"code":500,"msg":""})"));
        launch();
        for (const QString &event : {QStringLiteral("NotificationRecvAPNNoticeCentre"), QStringLiteral("NotificationRecvAPNTeacherCommunment"),
                                     QStringLiteral("NotificationRecvAPNSafePickUp"), QStringLiteral("NotificationRecvAPNBabyGrowingMethod"),
                                     QStringLiteral("NotificationRecvAPNBabySafeInformations"), AppNotifications::TouchAPNStatusBar})
            platform::NotificationCenter::defaultCenter().addObserver(&watcher, event, [this](const platform::Notification &n) {
                events << n.name;
            });
    }

    // The observer's callback writes to this fixture's list, so it is removed before the fixture
    // goes. The lock view is shared, and a lock still held here would carry over into the next
    // test.
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(&watcher);
        UILockView::shared().unlockWholeView();
        RoadFixture::TearDown();
    }

    // An invalid QVariant leaves its key out altogether, while a QVariant holding a null QString
    // is valid and puts an empty text in. For example, type 1, no alert and badge 2 give aps
    // {badge: 2}, Type 1 and the extra entry. That extra entry lets a test see that the whole
    // payload was carried along.
    static QVariantMap payload(const QVariant &type, const QVariant &alert, const QVariant &badge)
    {
        QVariantMap aps;
        if (alert.isValid())
            aps.insert(QStringLiteral("alert"), alert);
        if (badge.isValid())
            aps.insert(QStringLiteral("badge"), badge);
        QVariantMap p{{QStringLiteral("aps"), aps}, {QStringLiteral("extra"), QStringLiteral("kept")}};
        if (type.isValid())
            p.insert(QStringLiteral("Type"), type);
        return p;
    }

    // Reaches the state through lifecycle calls, as there is no direct setter here: Inactive, for
    // instance, is entered by becoming active and then resigning. The return type has to be void
    // because ASSERT_EQ returns from the function on failure.
    static void setState(platform::ApplicationState state)
    {
        auto &application = platform::Application::shared();
        switch (state) {
        case platform::ApplicationState::Active:
            application.enterForeground();
            application.becomeActive();
            break;
        case platform::ApplicationState::Inactive:
            application.becomeActive();
            application.resignActive();
            break;
        case platform::ApplicationState::Background:
            application.enterBackground();
            break;
        }
        ASSERT_EQ(application.state(), state);
    }
};

TEST_F(PushTest, AnActivePushStoresItsCountPostsItsEventAndShowsABanner)
{
    // Only type 2 brings its own alert, and its message is expected unchanged. The other rows send
    // an empty alert and expect the default text of their type.
    const struct {
        int type;
        QString alert, title, message, event;
    } cases[] = {
        {1, QString(), QStringLiteral("教师点评"), QStringLiteral("教师有新的点评了"), QStringLiteral("NotificationRecvAPNTeacherCommunment")},
        {0, QString(), QStringLiteral("通知公告"), QStringLiteral("你好，通知公告有一条新消息"), QStringLiteral("NotificationRecvAPNNoticeCentre")},
        {2, QStringLiteral("孩子已安全到校"), QStringLiteral("安全接送"), QStringLiteral("孩子已安全到校"), QStringLiteral("NotificationRecvAPNSafePickUp")},
        {3, QString(), QStringLiteral("育儿宝典"), QStringLiteral("育儿宝典又有新内容了"), QStringLiteral("NotificationRecvAPNBabyGrowingMethod")},
        {4, QString(), QStringLiteral("安全资讯"), QStringLiteral("安全资讯又有新内容了"), QStringLiteral("NotificationRecvAPNBabySafeInformations")},
    };
    setState(platform::ApplicationState::Active);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        events.clear();
        // Banner presentations add up, so each case starts from none and can expect exactly one.
        platform::BannerCenter::shared().reset();
        platform::BannerCenter::shared().registerApp(AppDelegate::kBannerAppIdentifier, QStringLiteral("Brightwick"), {});
        // The vibration count runs on over the whole loop, so each case compares with its value
        // just before the push.
        const int vibrations = app->vibrationCount();
        // A non-zero start shows that the push itself cleared the icon badge: 7 becomes 0, while
        // the payload's 3 goes to the unread count of the type.
        platform::Application::shared().setApplicationIconBadgeNumber(7);
        app->didReceiveRemoteNotification(payload(c.type, c.alert.isNull() ? QVariant(QString()) : QVariant(c.alert), 3));
        EXPECT_EQ(SettingData::sharedSettingData().getUnreadWithType(c.type), 3);
        EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), 0);
        EXPECT_EQ(app->vibrationCount(), vibrations + 1);
        EXPECT_EQ(events, QStringList{c.event});
        const auto banners = platform::BannerCenter::shared().presentations();
        ASSERT_EQ(banners.size(), 1);
        EXPECT_EQ(banners.first().identifier, QStringLiteral("BWK"));
        EXPECT_EQ(banners.first().title, c.title);
        EXPECT_EQ(banners.first().message, c.message);
    }
}

// Two banners are shown before any tap, and the tap reacts to type 4, the later push, not to type
// 1. The first tap uses up the pending action, so the second adds no event.
TEST_F(PushTest, TappingABannerActsOnTheLatestPayloadOnce)
{
    setState(platform::ApplicationState::Active);
    app->processNofiticationWithJson(payload(1, QString(), 1), false);
    app->processNofiticationWithJson(payload(4, QString(), 1), false);
    // Both pushes have already posted their own events; from here on only what the taps cause is
    // counted.
    events.clear();
    QVariantMap seen;
    QObject probe;
    // The fixture's observer keeps names only, so a second one captures the payload sent with the
    // event.
    platform::NotificationCenter::defaultCenter().addObserver(&probe, AppNotifications::TouchAPNStatusBar,
                                                              [&seen](const platform::Notification &n) { seen = n.userInfo; });
    auto tap = [] {
        platform::NotificationCenter::defaultCenter().post(platform::BannerCenter::TappedNotification,
                                                           platform::BannerCenter::shared().sender());
    };
    tap();
    testsupport::spin(20ms);
    EXPECT_EQ(events, QStringList{AppNotifications::TouchAPNStatusBar});
    EXPECT_EQ(seen.value(QStringLiteral("Type")).toInt(), 4);
    EXPECT_EQ(seen.value(QStringLiteral("extra")), QVariant(QStringLiteral("kept")));
    tap();
    testsupport::spin(20ms);
    // The list was not cleared between the taps, so a size of 1 means the second tap posted
    // nothing.
    EXPECT_EQ(events.size(), 1);
    EXPECT_FALSE(app->hasPendingBannerAction());
}

// With the app inactive, the area's event and the tap event are both posted within the call, with
// no banner in between. The lock is not yet on when the call returns and appears only once the
// event loop runs.
TEST_F(PushTest, AnInactivePushReactsAtOnceAndLocksTheWindowForAMoment)
{
    setState(platform::ApplicationState::Inactive);
    app->processNofiticationWithJson(payload(4, QVariant(), QVariant()), false);
    EXPECT_EQ(events, (QStringList{QStringLiteral("NotificationRecvAPNBabySafeInformations"), AppNotifications::TouchAPNStatusBar}));
    EXPECT_EQ(app->vibrationCount(), 1);
    // The payload has no badge, which is stored as 0.
    EXPECT_EQ(SettingData::sharedSettingData().getUnreadWithType(4), 0);
    EXPECT_TRUE(platform::BannerCenter::shared().presentations().isEmpty());
    EXPECT_FALSE(UILockView::shared().isLocked());
    ASSERT_TRUE(testsupport::waitFor([] { return UILockView::shared().isLocked(); }, 2000ms));
    // A second reaction's event frees the window at once.
    platform::NotificationCenter::defaultCenter().post(AppNotifications::TouchAPNStatusBar);
    testsupport::spin(10ms);
    EXPECT_FALSE(UILockView::shared().isLocked());
}

// The launch flag overrides the state: without it a background push only stores its count. The
// count is there at once, but the vibration and the events wait for the event loop, hence 0
// vibrations first and 1 later.
TEST_F(PushTest, APushTheAppWasLaunchedWithReactsOneStepLaterInAnyState)
{
    setState(platform::ApplicationState::Background);
    app->processNofiticationWithJson(payload(0, QVariant(), 2), true);
    EXPECT_EQ(SettingData::sharedSettingData().getUnreadWithType(0), 2);
    EXPECT_EQ(app->vibrationCount(), 0);
    ASSERT_TRUE(testsupport::waitFor([this] { return app->vibrationCount() == 1; }, 2000ms));
    EXPECT_EQ(events, (QStringList{QStringLiteral("NotificationRecvAPNNoticeCentre"), AppNotifications::TouchAPNStatusBar}));
    EXPECT_TRUE(platform::BannerCenter::shared().presentations().isEmpty());
}

TEST_F(PushTest, TheLockEndsByItselfAfterTheReaction)
{
    setState(platform::ApplicationState::Inactive);
    app->processNofiticationWithJson(payload(1, QVariant(), QVariant()), false);
    // The lock must be seen on before waiting for it to go; otherwise the second wait would
    // succeed at once, before the lock had begun.
    ASSERT_TRUE(testsupport::waitFor([] { return UILockView::shared().isLocked(); }, 2000ms));
    ASSERT_TRUE(testsupport::waitFor([] { return !UILockView::shared().isLocked(); }, 3000ms));
    // It lasted the push's step, by when it began and ended as the app recorded them: a lock
    // that outlasts it swallows the touches of a screen already shown.
    const platform::UiTrace &trace = platform::UiTrace::shared();
    // Measured from the recorded times, since the waits above notice each change late and would
    // distort the length.
    const qint64 lockedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(trace.last(QStringLiteral("lock.end")).at - trace.last(QStringLiteral("lock")).at).count();
    EXPECT_GE(lockedMs, PushNavigation::kStepMs);
    EXPECT_LE(lockedMs, 2 * PushNavigation::kStepMs + testsupport::scaled(3000ms).count());
}

TEST_F(PushTest, InTheBackgroundOnlyTheCountIsKept)
{
    setState(platform::ApplicationState::Background);
    app->processNofiticationWithJson(payload(2, QStringLiteral("x"), 5), false);
    EXPECT_EQ(SettingData::sharedSettingData().getUnreadWithType(2), 5);
    EXPECT_EQ(app->vibrationCount(), 0);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(platform::BannerCenter::shared().presentations().isEmpty());
}

// A missing type still clears the icon badge but does nothing visible. An unknown type such as 9
// also vibrates and shows a banner with an empty title, yet its badge is not stored and no event
// is posted.
TEST_F(PushTest, PayloadsWithoutATypeOrWithAnUnknownOneChangeNoArea)
{
    setState(platform::ApplicationState::Active);
    platform::Application::shared().setApplicationIconBadgeNumber(4);
    app->processNofiticationWithJson(payload(QVariant(), QStringLiteral("hello"), 9), false);
    EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), 0);
    EXPECT_EQ(app->vibrationCount(), 0);
    EXPECT_TRUE(platform::BannerCenter::shared().presentations().isEmpty());

    app->processNofiticationWithJson(payload(9, QStringLiteral("hello"), 9), false);
    EXPECT_EQ(app->vibrationCount(), 1);
    EXPECT_EQ(SettingData::sharedSettingData().getUnreadWithType(9), 0);
    EXPECT_TRUE(events.isEmpty());
    ASSERT_EQ(platform::BannerCenter::shared().presentations().size(), 1);
    EXPECT_EQ(platform::BannerCenter::shared().presentations().first().title, QString());
    // Its banner's tap does nothing.
    platform::NotificationCenter::defaultCenter().post(platform::BannerCenter::TappedNotification,
                                                       platform::BannerCenter::shared().sender());
    // Gives a delayed reaction time to arrive, so that the empty list means something.
    testsupport::spin(20ms);
    EXPECT_TRUE(events.isEmpty());

    // "aps" that is no dictionary: no message, badge 0, the default message.
    platform::BannerCenter::shared().reset();
    platform::BannerCenter::shared().registerApp(AppDelegate::kBannerAppIdentifier, QStringLiteral("Brightwick"), {});
    app->processNofiticationWithJson({{QStringLiteral("Type"), 1}, {QStringLiteral("aps"), QStringLiteral("oops")}}, false);
    EXPECT_EQ(SettingData::sharedSettingData().getUnreadWithType(1), 0);
    ASSERT_EQ(platform::BannerCenter::shared().presentations().size(), 1);
    EXPECT_EQ(platform::BannerCenter::shared().presentations().first().message, QStringLiteral("教师有新的点评了"));
}

TEST(PushNavigationScreens, EachTypeBuildsItsScreenWithThePayload)
{
    const QVariantMap payload{{QStringLiteral("id"), QStringLiteral("42")}};
    // A null class name marks a type that has no screen of its own, here type 0.
    const struct {
        int type;
        const char *className;
    } cases[] = {{0, nullptr}, {1, "TeacherCommentViewController"}, {2, "SafePickUpViewController"},
                 {3, "ParentingCollectionViewController"}, {4, "SafePickViewController"}};
    for (const auto &c : cases) {
        // The caller owns the returned screen, so it is freed at the end of each round.
        std::unique_ptr<platform::ViewController> screen(PushNavigation::screenForPush(c.type, payload));
        if (!c.className) {
            EXPECT_EQ(screen, nullptr);
            continue;
        }
        ASSERT_NE(screen, nullptr);
        EXPECT_STREQ(screen->metaObject()->className(), c.className);
        QVariantMap kept;
        // Starts at the failing value: if no cast below matches, both this and the empty payload
        // fail the checks.
        bool fromHome = true;
        // The payload getter is reached through the concrete type. Types 3 and 4 share the
        // ArticleListViewController branch, and the pickup screen has no home page flag to read,
        // so its branch sets false.
        if (auto *s = qobject_cast<TeacherCommentViewController *>(screen.get()))
            kept = s->pushDict(), fromHome = s->fromHomePage();
        else if (auto *s = qobject_cast<SafePickUpViewController *>(screen.get()))
            kept = s->pushDict(), fromHome = false;
        else if (auto *s = qobject_cast<ArticleListViewController *>(screen.get()))
            kept = s->pushDict(), fromHome = s->fromHomepage();
        EXPECT_EQ(kept, payload);
        EXPECT_FALSE(fromHome);
    }
}
