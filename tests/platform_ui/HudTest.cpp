#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/Window.h"

#include "support/HudShown.h"
#include "support/HugeMessages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>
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
        // It stayed its time and no longer, by when it came and went as the HUD recorded it.
        const qint64 stayedMs = testsupport::hudShownForMs(testsupport::hudShownAt(c.text));
        EXPECT_GE(stayedMs, ProgressHUD::displayDurationMs(c.text) - 50) << c.traceKind;
        EXPECT_LE(stayedMs, ProgressHUD::displayDurationMs(c.text) + testsupport::scaled(3000)) << c.traceKind;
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

namespace {

// Samples the HUD from shortly after `shownAt` to shortly before the text's time runs out:
// every sample must still show the text. `midway` runs once, halfway through.
void expectResultStaysItsTime(const QElapsedTimer &shownAt, const QString &text, ProgressHUD::Kind kind,
                              const std::function<void()> &midway, const char *name)
{
    const qint64 until = ProgressHUD::displayDurationMs(text) - 150;
    bool midwayDone = false;
    const qint64 failedAt = testsupport::firstFailingSample(shownAt, until, [&](qint64 at) {
        if (ProgressHUD::status() != text || ProgressHUD::kind() != kind)
            return false;
        if (!midwayDone && at >= until / 2) {
            midwayDone = true;
            if (midway)
                midway();
        }
        return true;
    });
    EXPECT_EQ(failedAt, -1) << name << ": " << ProgressHUD::status().toStdString() << " instead";
    // However late the machine let the samples come, what happens midway happens.
    if (!midwayDone && midway)
        midway();
}

} // namespace

TEST_F(HudTest, AResultKeepsItsTimeAgainstALoadBehindIt)
{
    const QString result = QStringLiteral("提交成功");
    struct Case {
        const char *name;
        std::function<void()> behind;   // what the screen behind does right after the text
        bool blocksWhileWaiting;        // touches while the text is on show
        std::function<void()> midway;   // later, still within the text's time
        bool blocksAfterMidway;
        QString statusAfter;            // what follows the text ("" = the HUD goes)
        ProgressHUD::Kind kindAfter = ProgressHUD::Kind::Busy;
    } cases[] = {
        {"a page arrives", [] { ProgressHUD::dismissBusy(); }, false, [] { ProgressHUD::dismissBusy(); }, false, {}},
        {"a masked load begins and its page arrives",
         [] { ProgressHUD::showLoadingStatus(QStringLiteral("正在查询"), ProgressHUD::MaskType::Gradient); }, true,
         [] { ProgressHUD::dismissBusy(); }, false, {}},
        {"a masked load outlasts the text",
         [] { ProgressHUD::showLoadingStatus(QStringLiteral("正在查询"), ProgressHUD::MaskType::Clear); }, true, {}, true,
         QStringLiteral("正在查询")},
        {"a load without a mask outlasts the text",
         [] { ProgressHUD::showLoadingStatus(QStringLiteral("正在获取数据"), ProgressHUD::MaskType::None); }, false, {},
         false, QStringLiteral("正在获取数据")},
        {"a masked load ends with an outcome of its own",
         [] { ProgressHUD::showLoadingStatus(QStringLiteral("正在查询"), ProgressHUD::MaskType::Gradient); }, true,
         [] { ProgressHUD::showLoadResult(ProgressHUD::Kind::Success, QStringLiteral("暂无数据！")); }, false,
         QStringLiteral("暂无数据！"), ProgressHUD::Kind::Success},
    };
    for (const Case &c : cases) {
        ProgressHUD::showWithStatus(QStringLiteral("正在提交"), ProgressHUD::MaskType::Gradient);
        ProgressHUD::showSuccess(result);
        QElapsedTimer shownAt;
        shownAt.start();
        c.behind();
        EXPECT_EQ(ProgressHUD::blocksTouches(), c.blocksWhileWaiting) << c.name;
        int before = taps;
        TouchSimulator::tap(TouchSimulator::centerOf(button));
        EXPECT_EQ(taps, before + (c.blocksWhileWaiting ? 0 : 1)) << c.name;

        expectResultStaysItsTime(shownAt, result, ProgressHUD::Kind::Success, c.midway, c.name);
        EXPECT_EQ(ProgressHUD::blocksTouches(), c.blocksAfterMidway) << c.name;
        before = taps;
        TouchSimulator::tap(TouchSimulator::centerOf(button));
        EXPECT_EQ(taps, before + (c.blocksAfterMidway ? 0 : 1)) << c.name;

        // After its time the text goes, for the load's status when the load still runs.
        EXPECT_TRUE(testsupport::waitFor([] { return ProgressHUD::status() != QStringLiteral("提交成功"); },
                                         std::chrono::milliseconds(3000)))
            << c.name;
        EXPECT_LE(testsupport::hudShownForMs(testsupport::hudShownAt(result)),
                  ProgressHUD::displayDurationMs(result) + testsupport::scaled(3000))
            << c.name;
        EXPECT_GE(shownAt.elapsed(), ProgressHUD::displayDurationMs(result) - 50) << c.name;
        EXPECT_EQ(ProgressHUD::status(), c.statusAfter) << c.name;
        EXPECT_EQ(ProgressHUD::isVisible(), !c.statusAfter.isEmpty()) << c.name;
        if (c.statusAfter.isEmpty())
            continue;
        EXPECT_EQ(ProgressHUD::kind(), c.kindAfter) << c.name;
        if (c.kindAfter != ProgressHUD::Kind::Busy) {
            // A load's outcome has its own time, then nothing comes after it.
            EXPECT_TRUE(testsupport::waitFor([] { return !ProgressHUD::isVisible(); }, std::chrono::milliseconds(3000)))
                << c.name;
            continue;
        }
        EXPECT_TRUE(spinner()->isAnimating()) << c.name;
        // The load's page ends its status: nothing is left spinning or blocking.
        ProgressHUD::dismissBusy();
        EXPECT_FALSE(ProgressHUD::isVisible()) << c.name;
        EXPECT_FALSE(spinner()->isAnimating()) << c.name;
        before = taps;
        TouchSimulator::tap(TouchSimulator::centerOf(button));
        EXPECT_EQ(taps, before + 1) << c.name;
    }
}

TEST_F(HudTest, WhatAPersonDoesNextAndALoadWithNothingOnShowComeAtOnce)
{
    struct Case {
        const char *name;
        std::function<void()> before;   // what is on show first
        std::function<void()> next;
        QString status;
        ProgressHUD::Kind kind;
        bool blocks;
    } cases[] = {
        {"a new action after a success", [] { ProgressHUD::showSuccess(QStringLiteral("提交成功")); },
         [] { ProgressHUD::showWithStatus(QStringLiteral("正在提交"), ProgressHUD::MaskType::Gradient); },
         QStringLiteral("正在提交"), ProgressHUD::Kind::Busy, true},
        {"a new action after an error, with a load waiting",
         [] {
             ProgressHUD::showError(QStringLiteral("网络错误"));
             ProgressHUD::showLoadingStatus(QStringLiteral("正在查询"), ProgressHUD::MaskType::Clear);
         },
         [] { ProgressHUD::showWithStatus(QStringLiteral("正在发送..."), ProgressHUD::MaskType::None); },
         QStringLiteral("正在发送..."), ProgressHUD::Kind::Busy, false},
        {"a load with nothing on show", [] {},
         [] { ProgressHUD::showLoadingStatus(QStringLiteral("正在查询"), ProgressHUD::MaskType::Gradient); },
         QStringLiteral("正在查询"), ProgressHUD::Kind::Busy, true},
        {"a load after another status", [] { ProgressHUD::showWithStatus(QStringLiteral("正在删除")); },
         [] { ProgressHUD::showLoadingStatus(QStringLiteral("正在获取数据"), ProgressHUD::MaskType::Clear); },
         QStringLiteral("正在获取数据"), ProgressHUD::Kind::Busy, true},
        {"a result of its own after a load waiting", [] {
             ProgressHUD::showSuccess(QStringLiteral("删除成功"));
             ProgressHUD::showLoadingStatus(QStringLiteral("正在获取数据"), ProgressHUD::MaskType::Clear);
         },
         [] { ProgressHUD::showError(QStringLiteral("获取数据失败")); }, QStringLiteral("获取数据失败"),
         ProgressHUD::Kind::Error, false},
    };
    for (const Case &c : cases) {
        c.before();
        c.next();
        EXPECT_EQ(ProgressHUD::status(), c.status) << c.name;
        EXPECT_EQ(ProgressHUD::kind(), c.kind) << c.name;
        EXPECT_EQ(ProgressHUD::blocksTouches(), c.blocks) << c.name;
        // Whatever replaced it, a waiting load never comes back: a status goes with its
        // dismissal, a text with its time.
        if (c.kind == ProgressHUD::Kind::Busy)
            ProgressHUD::dismissBusy();
        EXPECT_TRUE(testsupport::waitFor([] { return !ProgressHUD::isVisible(); }, std::chrono::milliseconds(5000)))
            << c.name;
        testsupport::spin(std::chrono::milliseconds(100));
        EXPECT_FALSE(ProgressHUD::isVisible()) << c.name << ": " << ProgressHUD::status().toStdString();
    }
}

// A server's message of any length: the HUD shows its head in a box on the screen, and the
// screen beneath goes on answering taps.
TEST_F(HudTest, AHugeTextShowsItsHeadInABoxOnTheScreen)
{
    const struct {
        const char *name;
        void (*show)(const QString &);
    } shows[] = {
        {"error", &ProgressHUD::showError},
        {"status", [](const QString &text) { ProgressHUD::showWithStatus(text); }},
    };
    // Clear of the status bar above and of the screen's foot below.
    const QRectF screen = Screen::main().bounds().adjusted(0, 20, 0, -20);
    for (const testsupport::HugeMessage &m : testsupport::hugeMessages()) {
        for (const auto &show : shows) {
            SCOPED_TRACE(std::string(m.name) + " as " + show.name);
            const qint64 before = testsupport::residentBytes();
            show.show(m.text);
            testsupport::expectBoundedHead(ProgressHUD::status(), m.text);
            const QRectF box = ProgressHUD::boxFrame();
            EXPECT_TRUE(screen.contains(box)) << box.y() << " " << box.height();
            const Label *text = ProgressHUD::shared().findChild<Label *>();
            ASSERT_NE(text, nullptr);
            EXPECT_TRUE(box.contains(text->frame()));
            const int tapsBefore = taps;
            testsupport::expectAnsweredInTime(testsupport::cpuMsUntilATapIsAnswered(
                [this] { TouchSimulator::tap(TouchSimulator::centerOf(button)); }, [&] { return taps == tapsBefore + 1; }));
            EXPECT_LT(testsupport::residentBytes() - before, testsupport::kMessageGrowthBytes);
        }
    }
}

// A message with more lines than the box shows ends its last line shown in "…", whatever
// ended that line; one that shows whole ends plainly.
TEST_F(HudTest, TheLastLineShownEndsInAnEllipsisWhenMoreFollows)
{
    for (const testsupport::LinedMessage &m : testsupport::linedMessages()) {
        ProgressHUD::showError(m.text);
        const Label *label = ProgressHUD::shared().findChild<Label *>();
        ASSERT_NE(label, nullptr);
        testsupport::expectEllipsisAsMoreFollows(label->lineTexts(), m);
        ProgressHUD::dismiss();
    }
}

// The tests' waits for a text judge by what the HUD showed, not by what is up when they look:
// a loaded machine can hold a test longer than a text stays.
TEST_F(HudTest, AWaitForATextSeesOneAlreadyGoneAndTakesEachShowingOnce)
{
    testsupport::HudTexts texts;
    const auto start = std::chrono::steady_clock::now();
    ProgressHUD::showError(QStringLiteral("网络错误"));
    ProgressHUD::showSuccess(QStringLiteral("发送成功"));
    ProgressHUD::dismiss();
    ASSERT_FALSE(ProgressHUD::isVisible());

    EXPECT_TRUE(texts.waitFor(QStringLiteral("网络错误")));
    EXPECT_EQ(texts.lastKind(), ProgressHUD::Kind::Error);
    EXPECT_TRUE(texts.waitFor(QStringLiteral("发送成功")));
    EXPECT_EQ(texts.lastKind(), ProgressHUD::Kind::Success);
    const testsupport::HudShowing error = testsupport::waitForHudError(start);
    EXPECT_EQ(error.text, QStringLiteral("网络错误"));
    EXPECT_FALSE(testsupport::hudShownAfter(error.at, testsupport::isHudError));

    // The same text again is a new showing: the wait takes it only once it has come.
    bool shownAgain = false;
    QTimer::singleShot(50, [&] {
        shownAgain = true;
        ProgressHUD::showError(QStringLiteral("网络错误"));
        ProgressHUD::dismiss();
    });
    EXPECT_TRUE(texts.waitFor(QStringLiteral("网络错误")));
    EXPECT_TRUE(shownAgain);
    EXPECT_EQ(testsupport::waitForHudError(error.at).text, QStringLiteral("网络错误"));
}
