#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/Window.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

class HudTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UiTrace::shared().clear();
        window = std::make_unique<Window>();
        window->setBackgroundColor(Qt::white);
        window->makeKeyAndVisible();
        // A button right under the HUD's box, to see whether touches get through.
        button = new Button(QRectF(60, 234, 200, 100));
        button->setTitle(QStringLiteral("登录"));
        button->setTitleColor(Qt::black);
        button->addTarget(Control::Event::TouchUpInside, [this](Control *) { ++taps; });
        window->addSubview(button);
    }
    void TearDown() override
    {
        ProgressHUD::dismiss();
        window.reset();
        testsupport::spin();
    }
    static ActivityIndicator *spinner() { return ProgressHUD::shared().findChild<ActivityIndicator *>(); }

    std::unique_ptr<Window> window;
    Button *button = nullptr;
    int taps = 0;
};

} // namespace

TEST_F(HudTest, StatusWithAMaskBlocksTouchesUntilDismissed)
{
    ProgressHUD::showWithStatus(QStringLiteral("正在登录中"), ProgressHUD::MaskType::Gradient);
    EXPECT_TRUE(ProgressHUD::isVisible());
    EXPECT_EQ(ProgressHUD::status(), QStringLiteral("正在登录中"));
    EXPECT_EQ(ProgressHUD::kind(), ProgressHUD::Kind::Busy);
    ASSERT_NE(spinner(), nullptr);
    EXPECT_TRUE(spinner()->isAnimating() && spinner()->isVisibleOnScreen()) << "a busy status spins";
    testsupport::screenshot(Screen::main().display(), QStringLiteral("hud_status"));
    TouchSimulator::tap(TouchSimulator::centerOf(button));
    EXPECT_EQ(taps, 0);
    // A busy status stays until it is dismissed.
    testsupport::spin(std::chrono::milliseconds(300));
    EXPECT_TRUE(ProgressHUD::isVisible());
    ProgressHUD::dismiss();
    EXPECT_FALSE(ProgressHUD::isVisible());
    EXPECT_TRUE(ProgressHUD::status().isEmpty());
    EXPECT_FALSE(spinner()->isAnimating());
    TouchSimulator::tap(TouchSimulator::centerOf(button));
    EXPECT_EQ(taps, 1);
}

TEST_F(HudTest, ErrorAndSuccessLetTouchesThroughAndGoByThemselves)
{
    struct Case {
        void (*show)(const QString &);
        QString text;
        ProgressHUD::Kind kind;
        const char *traceKind;
    } cases[] = {
        {&ProgressHUD::showError, QStringLiteral("请输入您的账号"), ProgressHUD::Kind::Error, "hud.error"},
        {&ProgressHUD::showSuccess, QStringLiteral("发布成功"), ProgressHUD::Kind::Success, "hud.success"},
    };
    for (const Case &c : cases) {
        // A busy status before is replaced and does not keep its mask.
        ProgressHUD::showWithStatus(QStringLiteral("正在提交..."), ProgressHUD::MaskType::Black);
        c.show(c.text);
        EXPECT_EQ(ProgressHUD::status(), c.text);
        EXPECT_EQ(ProgressHUD::kind(), c.kind);
        EXPECT_FALSE(spinner()->isVisibleOnScreen()) << "a tick or a cross instead of the spinner";
        EXPECT_EQ(UiTrace::shared().last(QString::fromLatin1(c.traceKind)).text, c.text);
        const int before = taps;
        TouchSimulator::tap(TouchSimulator::centerOf(button));
        EXPECT_EQ(taps, before + 1) << c.traceKind;
        testsupport::screenshot(Screen::main().display(), QStringLiteral("hud_%1").arg(QLatin1String(c.traceKind).mid(4)));
        EXPECT_TRUE(testsupport::waitFor([] { return !ProgressHUD::isVisible(); },
                                         std::chrono::milliseconds(ProgressHUD::displayDurationMs(c.text) + 3000)));
    }
    const QList<UiTrace::Entry> shown = UiTrace::shared().entries(QStringLiteral("hud.status"));
    EXPECT_EQ(shown.size(), 2);
}

TEST_F(HudTest, LongerTextsStayLonger)
{
    struct Case {
        int length;
        int ms;
    } cases[] = {{0, 1500}, {10, 1500}, {20, 1700}, {50, 3500}, {200, 5000}};
    for (const Case &c : cases)
        EXPECT_EQ(ProgressHUD::displayDurationMs(QString(c.length, QChar(0x597D))), c.ms) << c.length;
}
