/*
 * Drives the shared banner centre through real windows: an app is registered, banners are
 * presented, and the tests watch a view slide in, answer a click, get replaced and leave when its
 * time is up. Sliding and deletion need the event loop, so those results are awaited with waitFor
 * instead of being read right after the call. Because the centre is shared between tests, the
 * fixture resets it on both sides of each one and registers the app afresh. How long a banner
 * stayed is judged from timestamps in the shared UiTrace, not from when a wait returned.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/BannerCenter.h"
#include "platform/services/BannerView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/Animation.h"
#include "platform/ui/UiTrace.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QTest>

using platform::BannerCenter;
using platform::BannerView;
using platform::Notification;
using platform::NotificationCenter;
using platform::UiTrace;

namespace {

class BannerCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        center.reset();
        // A QImage built from a size alone has undefined pixels, so it must be filled before it is
        // used as an icon.
        QImage icon(40, 40, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        center.registerApp(QStringLiteral("BWK"), QStringLiteral("Brightwick"), platform::Image(icon));
    }
    void TearDown() override
    {
        center.reset();
        // Leave no slide running into the next test or the end of the run.
        EXPECT_TRUE(testsupport::waitFor([] { return platform::Animation::runningCount() == 0; }));
    }

    BannerCenter &center = BannerCenter::shared();
};

} // namespace

TEST_F(BannerCenterTest, PresentsARealBannerAtTheTopAboveTheApp)
{
    platform::Window appWindow;
    appWindow.makeKeyAndVisible();
    // An identifier that was not registered yields null instead of a banner, so callers have to
    // check the result.
    EXPECT_EQ(center.present(QStringLiteral("unknown"), QStringLiteral("t"), QStringLiteral("m")), nullptr);

    BannerView *banner = center.present(QStringLiteral("BWK"), QStringLiteral("教师点评"), QStringLiteral("教师有新的点评了"));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(center.visibleBanner(), banner);
    EXPECT_EQ(banner->title(), QStringLiteral("教师点评"));
    EXPECT_EQ(banner->message(), QStringLiteral("教师有新的点评了"));
    // The top edge arriving at 0 marks the end of the slide; the window's frame and place in the
    // stack are read after that.
    ASSERT_TRUE(testsupport::waitFor([&] { return banner->isVisible() && banner->frame().top() == 0; }));
    platform::Window *bannerWindow = banner->window();
    ASSERT_NE(bannerWindow, nullptr);
    EXPECT_EQ(bannerWindow->frame(), QRectF(0, 0, 320, BannerView::kHeight));
    EXPECT_EQ(platform::Application::shared().windows().last(), bannerWindow) << "in front of the app's windows";
    EXPECT_TRUE(appWindow.isKeyWindow()) << "the banner does not take the keyboard";
    EXPECT_EQ(center.settings(QStringLiteral("BWK")), BannerCenter::defaultSettings());
    testsupport::screenshot(banner, QStringLiteral("banner"));
}

TEST_F(BannerCenterTest, ATapPostsTheTappedEventAndHidesTheBanner)
{
    QObject watcher;
    QList<Notification> taps;
    NotificationCenter::defaultCenter().addObserver(&watcher, BannerCenter::TappedNotification,
                                                    [&](const Notification &n) { taps << n; });
    // A QPointer turns null once its QObject is deleted, which lets the last check see the view
    // itself go.
    QPointer<BannerView> banner = center.present(QStringLiteral("BWK"), QStringLiteral("教师点评"), QStringLiteral("m"));
    ASSERT_TRUE(banner);
    ASSERT_TRUE(testsupport::waitFor([&] { return banner->frame().top() == 0; }));
    // The point is in the banner's own coordinates: x 160 is the middle of its 320 width.
    QTest::mouseClick(banner.data(), Qt::LeftButton, {}, QPoint(160, 30));
    ASSERT_TRUE(testsupport::waitFor([&] { return taps.size() == 1; }));
    EXPECT_EQ(taps[0].object, center.sender());
    EXPECT_EQ(taps[0].userInfo.value(QStringLiteral("title")).toString(), QStringLiteral("教师点评"));
    EXPECT_EQ(taps[0].userInfo.value(QStringLiteral("identifier")).toString(), QStringLiteral("BWK"));
    // The centre has let go of the banner by now, but the view may live a little longer, so its
    // deletion is awaited separately.
    EXPECT_EQ(center.visibleBanner(), nullptr);
    EXPECT_TRUE(testsupport::waitFor([&] { return !banner; }));
}

TEST_F(BannerCenterTest, ANewBannerReplacesTheShownOneAndBannersLeaveByThemselves)
{
    center.setDisplaySeconds(0.2);
    // Taken before the first present(): the trace is not cleared here, so older entries with the
    // same title must be passed over.
    const auto presentedAt = std::chrono::steady_clock::now();
    QPointer<BannerView> first = center.present(QStringLiteral("BWK"), QStringLiteral("a"), QStringLiteral("1"));
    QPointer<BannerView> second = center.present(QStringLiteral("BWK"), QStringLiteral("b"), QStringLiteral("2"));
    ASSERT_TRUE(second);
    EXPECT_EQ(center.visibleBanner(), second.data());
    EXPECT_TRUE(testsupport::waitFor([&] { return !first; }));
    EXPECT_TRUE(testsupport::waitFor([&] { return center.visibleBanner() == nullptr; }));
    // The first went as the second came; the second stayed its 0.2 s and went, by when each
    // came and went as the banner centre recorded it.
    // The first entry of `kind` for `title` from `since` on: this test's own, not an earlier one's.
    const auto at = [](const QString &kind, const QString &title, std::chrono::steady_clock::time_point since) {
        for (const UiTrace::Entry &e : UiTrace::shared().entries()) {
            if (e.kind == kind && e.text == title && e.at >= since)
                return e.at;
        }
        // max() means no such entry. A missing "banner.gone" then fails the comparisons below, as
        // it lies after secondShown and makes the stay far too long.
        return std::chrono::steady_clock::time_point::max();
    };
    const auto ms = [](std::chrono::steady_clock::duration d) {
        // duration_cast cuts towards zero, so a stay of 199.9 ms counts as 199 and fails the lower
        // bound.
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    };
    const auto firstShown = at(QStringLiteral("banner"), QStringLiteral("a"), presentedAt);
    const auto secondShown = at(QStringLiteral("banner"), QStringLiteral("b"), presentedAt);
    ASSERT_NE(secondShown, std::chrono::steady_clock::time_point::max());
    EXPECT_LE(at(QStringLiteral("banner.gone"), QStringLiteral("a"), firstShown), secondShown);
    const qint64 secondShownMs = ms(at(QStringLiteral("banner.gone"), QStringLiteral("b"), secondShown) - secondShown);
    EXPECT_GE(secondShownMs, 200);
    // The lower bound is exact, while the upper one leaves scaled slack for a slow machine.
    EXPECT_LE(secondShownMs, 200 + testsupport::scaled(3000));
    // The replaced banner stays in the record too, so index 1 is the second one.
    ASSERT_EQ(center.presentations().size(), 2);
    EXPECT_EQ(center.presentations()[1].message, QStringLiteral("2"));
}
