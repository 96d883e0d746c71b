/*
 * Shows alerts and a full-screen overlay window, taps them with simulated touches and checks what
 * their closures hear and what is left after closing. Taps go through helpers that wait for the
 * target to be still, and closing an alert is waited for because it takes time. The alert list and
 * the status bar settings belong to the whole application, so the fixture puts them back after
 * each test. The last test needs no window, as it only checks a static mapping from orientation to
 * mask.
 */
#include "widgets/HXAlertView.h"
#include "widgets/HXUIWindow.h"
#include "widgets/HXUIWindowController.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

#include "support/TestSupport.h"
#include "support/WindowTest.h"
#include "support/StillTap.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

class OverlayTest : public testsupport::WindowTest {
protected:
    // Alerts left open by a failed assertion would still be on screen in the next test, so they
    // are closed, unanimated, before the base class takes its window down. The status bar values
    // are shared by the application and are reset for the same reason.
    void TearDown() override
    {
        for (AlertView *alert : AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        WindowTest::TearDown();
        Application::shared().setStatusBarStyle(StatusBarStyle::Default);
        Application::shared().setStatusBarHidden(false);
    }
};

} // namespace

TEST_F(OverlayTest, TheAlertReportsTheTappedTitlesIndexInArrayOrder)
{
    struct Case {
        QString tapped;
        qint64 index;
    } cases[] = {{QStringLiteral("A"), 0}, {QStringLiteral("B"), 1}, {QStringLiteral("C"), 2}};
    for (const Case &c : cases) {
        QList<qint64> heard;
        QVariant carried;
        // The closure holds references to heard and carried, which live for one turn of the loop,
        // so the alert must be gone before the turn ends. The wait at the bottom sees to that.
        auto *alert = new HXAlertView(QStringLiteral("删除提示"), QStringLiteral("亲~您确定删除吗？"),
                                      {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                                      [&](HXAlertView &a, qint64 index) {
                                          heard << index;
                                          carried = a.param2();
                                      });
        // The three arguments fill the parameters in order, so the 7 in second place is what
        // param2() gives the closure.
        alert->setParam1(QStringLiteral("row"), 7, QVariant());
        // With -1 no title is set apart as a cancel button, so index 0 is simply the first title.
        EXPECT_EQ(alert->cancelButtonIndex(), -1);
        alert->show();
        ASSERT_TRUE(testsupport::tapButtonWhenStill(c.tapped));
        EXPECT_EQ(heard, QList<qint64>{c.index});
        EXPECT_EQ(carried, QVariant(7));
        // The next alert has the same three titles, so this one must have left the screen or the
        // next tap could find the wrong button.
        ASSERT_TRUE(testsupport::waitFor([] { return AlertView::visibleAlerts().isEmpty(); }));
    }
}

TEST_F(OverlayTest, AnAlertWithoutClosureJustCloses)
{
    // The closure is empty, and calling an empty std::function throws, so the tap has to close the
    // alert without a call.
    auto *alert = new HXAlertView(QStringLiteral("友情提示"), QString(), {QStringLiteral("取消"), QStringLiteral("确定")}, {});
    alert->show();
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("确定")));
    EXPECT_TRUE(testsupport::waitFor([] { return AlertView::visibleAlerts().isEmpty(); }));
}

TEST_F(OverlayTest, TheOverlayReportsTapsOnItsBareBackgroundOnly)
{
    HXUIWindow overlay;
    int backgroundTaps = 0;
    int buttonTaps = 0;
    overlay.setBgClickBlock([&] { ++backgroundTaps; });
    auto *button = new Button(QRectF(100, 200, 120, 44));
    button->setTitle(QStringLiteral("立即参加"));
    button->addTarget(Control::Event::TouchUpInside, [&](Control *) { ++buttonTaps; });
    // The view tree takes the button over; the end of the test checks that it is deleted along
    // with the overlay's content.
    overlay.bgView()->addSubview(button);
    overlay.show();

    EXPECT_EQ(overlay.windowLevel(), WindowLevel::StatusBar + 2);
    EXPECT_TRUE(overlay.isKeyWindow());
    EXPECT_EQ(overlay.bgView()->frame(), QRectF(0, 0, 320, 568));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return button; }));
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(backgroundTaps, 0);
    // The button covers x 100 to 220 and y 200 to 244, so (30, 500) hits only the background.
    TouchSimulator::tap(QPointF(30, 500));
    EXPECT_EQ(backgroundTaps, 1);
    EXPECT_TRUE(overlay.isVisibleOnScreen()); // the closure decides whether it closes

    // Watches the button through dismiss(), which drops the root controller and bgView at once.
    // The button itself may be deleted a little later, hence the spin() before the check.
    QPointer<View> content = button;
    overlay.dismiss();
    EXPECT_TRUE(overlay.hidden());
    EXPECT_FALSE(overlay.isKeyWindow());
    EXPECT_EQ(overlay.rootViewController(), nullptr);
    EXPECT_EQ(overlay.bgView(), nullptr);
    testsupport::spin();
    EXPECT_TRUE(content.isNull());
}

TEST_F(OverlayTest, TheOverlayKeepsTheStatusBarAsTheAppHasIt)
{
    HXUIWindowController controller;
    // Both values are tried, so a controller that answered with a constant would fail. The loops
    // end on the default style and a visible bar.
    for (StatusBarStyle style : {StatusBarStyle::LightContent, StatusBarStyle::Default}) {
        Application::shared().setStatusBarStyle(style);
        EXPECT_EQ(controller.preferredStatusBarStyle(), style);
    }
    for (bool hidden : {true, false}) {
        Application::shared().setStatusBarHidden(hidden);
        EXPECT_EQ(controller.prefersStatusBarHidden(), hidden);
    }
    EXPECT_TRUE(controller.shouldAutorotate());
    EXPECT_EQ(controller.supportedInterfaceOrientations(), OrientationPortrait);
    EXPECT_EQ(controller.preferredInterfaceOrientationForPresentation(), InterfaceOrientation::Portrait);
}

TEST(OverlayOrientation, SupportsOnlyTheStatusBarsOrientation)
{
    // Each mask is a single bit, and an unknown orientation allows the four together: 2 + 4 + 8 +
    // 16 = 30.
    const std::pair<InterfaceOrientation, int> cases[] = {
        {InterfaceOrientation::Portrait, 2},      {InterfaceOrientation::PortraitUpsideDown, 4},
        {InterfaceOrientation::LandscapeRight, 8}, {InterfaceOrientation::LandscapeLeft, 16},
        {InterfaceOrientation::Unknown, 30},
    };
    for (const auto &[orientation, mask] : cases)
        EXPECT_EQ(HXUIWindowController::orientationMask(orientation), mask) << int(orientation);
}
