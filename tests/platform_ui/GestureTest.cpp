/*
 * Sends simulated touches through a shown window and checks what gesture recognisers and a scroll
 * view report back. The fixture builds a fresh window for each test with one view in it, and the
 * tests attach recognisers or a scroll view to that view. Handlers capture the test's local
 * variables by reference and record into them while touches are sent or the event loop is spun,
 * and the expectations then read those records. Touch points are in window coordinates, so a point
 * inside the view has a y that is 100 larger than its local one.
 */
#include "QtPrinters.h"

#include "support/TestSupport.h"

#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

using namespace platform;

namespace {

class GestureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
        area = new View(QRectF(0, 100, 320, 300));
        window->addSubview(area);
        // A label on top: touches on it still reach the area's recognisers.
        area->addSubview(new Label(QRectF(0, 0, 320, 300), QStringLiteral("区域")));
    }
    // Handlers refer to locals of the test body, which are gone by now, so no touch may be sent
    // here.
    void TearDown() override { window.reset(); }

    std::unique_ptr<Window> window;
    // Set afresh in SetUp and never deleted by a test; it must not be used once the window is
    // reset.
    View *area = nullptr;
};

// States outside the four named ones come out as "other", so an unexpected callback shows up as an
// extra entry in the compared list.
QString stateName(GestureRecognizer::State s)
{
    switch (s) {
    case GestureRecognizer::State::Began: return "began";
    case GestureRecognizer::State::Changed: return "changed";
    case GestureRecognizer::State::Ended: return "ended";
    case GestureRecognizer::State::Cancelled: return "cancelled";
    default: return "other";
    }
}

} // namespace

TEST_F(GestureTest, TapRecognisesAStillPressAndDoubleTapNeedsTwo)
{
    int taps = 0, doubles = 0;
    QPointF where;
    // The location is asked for in the view's own coordinates: window point (50, 150) less the
    // view's origin (0, 100) gives (50, 50).
    auto *tap = new TapGestureRecognizer([&](GestureRecognizer *g) {
        ++taps;
        where = g->locationInView(area);
    });
    area->addGestureRecognizer(tap);
    auto *twice = new TapGestureRecognizer([&](GestureRecognizer *) { ++doubles; });
    twice->setNumberOfTapsRequired(2);
    area->addGestureRecognizer(twice);

    TouchSimulator::tap(QPointF(50, 150));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(where, QPointF(50, 50));
    EXPECT_EQ(doubles, 0);
    TouchSimulator::drag(QPointF(50, 150), QPointF(50, 250));
    EXPECT_EQ(taps, 1) << "a moving finger is no tap";

    // Both recognisers see these two taps: the double tap fires once, while the single tap counts
    // each of them and goes from 1 to 3.
    TouchSimulator::press(QPointF(60, 160));
    TouchSimulator::release(QPointF(60, 160), 50);
    TouchSimulator::press(QPointF(60, 160));
    TouchSimulator::release(QPointF(60, 160), 50);
    EXPECT_EQ(doubles, 1);

    tap->setEnabled(false);
    TouchSimulator::tap(QPointF(50, 150));
    EXPECT_EQ(taps, 3) << "the double tap's two taps counted, the disabled one did not";
}

TEST_F(GestureTest, LongPressReportsBeganChangedEndedAndFailsWhenTheFingerWanders)
{
    QStringList states;
    auto *press = new LongPressGestureRecognizer([&](GestureRecognizer *g) { states << stateName(g->state()); });
    // In seconds, while the spins below are in milliseconds: 0.1 is 100 ms, so a spin of 200 ms
    // outlasts it.
    press->setMinimumPressDuration(0.1);
    area->addGestureRecognizer(press);

    TouchSimulator::press(QPointF(100, 200));
    // The spin has to come before the move. The press is recognised while the finger is still, and
    // the 30 pt move after that is reported as a change instead of failing the gesture.
    testsupport::spin(std::chrono::milliseconds(200));
    TouchSimulator::move(QPointF(130, 200));
    TouchSimulator::release(QPointF(130, 200));
    EXPECT_EQ(states, (QStringList{"began", "changed", "ended"}));

    states.clear();
    TouchSimulator::press(QPointF(100, 200));
    // Here the finger moves 60 pt before the duration has run, so the gesture fails and the later
    // spin brings no callback at all.
    TouchSimulator::move(QPointF(160, 200));
    testsupport::spin(std::chrono::milliseconds(200));
    TouchSimulator::release(QPointF(160, 200));
    EXPECT_TRUE(states.isEmpty());

    // Released long before the minimum duration, far enough that no stall of a busy machine
    // between the press and the release reaches it.
    press->setMinimumPressDuration(60);
    TouchSimulator::longPress(QPointF(100, 200), 0.05);
    EXPECT_TRUE(states.isEmpty()) << "released before the minimum duration";
}

TEST_F(GestureTest, PanReportsTranslationAndVelocity)
{
    QList<QPointF> translations;
    QPointF velocity;
    auto *pan = new PanGestureRecognizer([&](GestureRecognizer *g) {
        auto *p = static_cast<PanGestureRecognizer *>(g);
        translations << p->translation();
        // Velocity is kept from the final callback only, so it is the speed at release and not one
        // from midway.
        if (p->state() == GestureRecognizer::State::Ended)
            velocity = p->velocity();
    });
    area->addGestureRecognizer(pan);
    // 100 pt right in 100 ms: 1000 pt/s.
    TouchSimulator::drag(QPointF(100, 200), QPointF(200, 200), 100, 10);
    // Stops the test here if nothing was reported, since last() must not be called on an empty
    // list.
    ASSERT_FALSE(translations.isEmpty());
    // Translation adds up from the start of the drag: the last value is the full 100 pt, not the
    // final 10 pt step.
    EXPECT_EQ(translations.last(), QPointF(100, 0));
    EXPECT_NEAR(velocity.x(), 1000, 1);
    EXPECT_NEAR(velocity.y(), 0, 1);

    // A refusal here silences the whole gesture: neither a beginning nor an end reaches the
    // handler.
    pan->setShouldBegin([](GestureRecognizer *) { return false; });
    translations.clear();
    TouchSimulator::drag(QPointF(100, 200), QPointF(200, 200));
    EXPECT_TRUE(translations.isEmpty());
}

TEST_F(GestureTest, SwipesAreRecognisedOnlyInTheirOwnDirection)
{
    int left = 0, right = 0;
    area->addGestureRecognizer(new SwipeGestureRecognizer(SwipeGestureRecognizer::Direction::Left, [&](GestureRecognizer *) { ++left; }));
    area->addGestureRecognizer(new SwipeGestureRecognizer(SwipeGestureRecognizer::Direction::Right, [&](GestureRecognizer *) { ++right; }));
    struct Case {
        const char *name;
        QPointF from, to;
        int ms;
        int left, right;
    };
    // Distance, speed and direction all count. 150 pt in 150 ms is 1000 pt/s and passes, even with
    // 10 pt of sideways drift; the same 150 pt in 900 ms is about 167 pt/s and fails. 30 pt is too
    // short, and 60 pt across against 270 pt down is no horizontal swipe.
    const Case cases[] = {
        {"quick left", {250, 200}, {100, 200}, 150, 1, 0},
        {"quick right", {100, 200}, {250, 210}, 150, 0, 1},
        {"too short", {100, 200}, {130, 200}, 100, 0, 0},
        {"too slow", {250, 200}, {100, 200}, 900, 0, 0},
        {"mostly down", {100, 120}, {160, 390}, 150, 0, 0},
    };
    for (const Case &c : cases) {
        // Both recognisers see every drag, so both counters start at zero and the one that should
        // stay silent is checked too.
        left = right = 0;
        TouchSimulator::drag(c.from, c.to, c.ms, 5);
        EXPECT_EQ(left, c.left) << c.name;
        EXPECT_EQ(right, c.right) << c.name;
    }
}

TEST_F(GestureTest, ScrollViewFollowsTheFingerAndReportsTheDragInOrder)
{
    auto *scroll = new ScrollView(QRectF(0, 0, 320, 300));
    area->addSubview(scroll);
    // Content 1000 high in a view 300 high leaves offsets from 0 to 700, which is the upper bound
    // checked below.
    scroll->setContentSize(QSizeF(320, 1000));
    QStringList calls;
    scroll->onWillBeginDragging = [&](ScrollView *) { calls << "willBeginDragging"; };
    // The plus sign marks an end of dragging that goes on into deceleration.
    scroll->onDidEndDragging = [&](ScrollView *, bool decelerate) { calls << (decelerate ? "didEndDragging+" : "didEndDragging"); };
    scroll->onWillBeginDecelerating = [&](ScrollView *) { calls << "willBeginDecelerating"; };
    scroll->onDidEndDecelerating = [&](ScrollView *) { calls << "didEndDecelerating"; };

    // A slow drag stops where the finger stops.
    TouchSimulator::press(QPointF(160, 350));
    for (int y = 340; y >= 250; y -= 10)
        TouchSimulator::move(QPointF(160, y), 50);
    // The finger went up 100 pt, from 350 to 250, and the offset grew by exactly that; with no
    // deceleration, neither of its callbacks comes.
    TouchSimulator::release(QPointF(160, 250), 300);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 100));
    EXPECT_EQ(calls, (QStringList{"willBeginDragging", "didEndDragging"}));

    // A flick carries on and settles inside the content.
    calls.clear();
    TouchSimulator::drag(QPointF(160, 350), QPointF(160, 150), 80, 8);
    EXPECT_TRUE(scroll->isDecelerating());
    ASSERT_TRUE(testsupport::waitFor([&] { return !scroll->isDecelerating(); }));
    EXPECT_EQ(calls, (QStringList{"willBeginDragging", "didEndDragging+", "willBeginDecelerating", "didEndDecelerating"}));
    // The offset was 100 and the finger moved 200 pt, so dragging alone would reach 300; anything
    // above that came from deceleration.
    EXPECT_GT(scroll->contentOffset().y(), 300);
    EXPECT_LE(scroll->contentOffset().y(), 700);

    // Setting the offset during a flick stops it where it was put.
    calls.clear();
    TouchSimulator::drag(QPointF(160, 350), QPointF(160, 150), 80, 8);
    ASSERT_TRUE(scroll->isDecelerating());
    scroll->setContentOffset(QPointF(0, 40));
    EXPECT_FALSE(scroll->isDecelerating());
    // Gives a leftover animation step the chance to run and move the offset away from 40.
    testsupport::spin(std::chrono::milliseconds(100));
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 40));
    EXPECT_FALSE(calls.contains("didEndDecelerating"));

    // Dragged past the top it comes back to rest at the edge.
    scroll->setContentOffset(QPointF(0, 0));
    // Starting at offset 0, a downward drag of 200 pt pulls beyond the top edge.
    TouchSimulator::drag(QPointF(160, 150), QPointF(160, 350), 2000, 10);
    ASSERT_TRUE(testsupport::waitFor([&] { return !scroll->isDecelerating(); }));
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
}

TEST_F(GestureTest, PagingSettlesOnAWholePage)
{
    auto *scroll = new ScrollView(QRectF(0, 0, 320, 300));
    area->addSubview(scroll);
    scroll->setPagingEnabled(true);
    scroll->setContentSize(QSizeF(320 * 3, 300));
    for (int i = 0; i < 3; ++i) {
        auto *page = new Label(QRectF(320 * i, 0, 320, 300), QStringLiteral("第%1页").arg(i + 1));
        scroll->addSubview(page);
        EXPECT_EQ(page->superview(), scroll);
    }
    struct Case {
        const char *name;
        qreal dx;
        int ms;
        qreal expected;
    };
    // The cases build on each other, so their order matters. From 0, 200 pt is past half of 320
    // and settles on 320; 100 pt more is 420 and falls back to 320; the flick moves only 60 pt but
    // its speed carries it to 640; 200 pt back is 440, nearest to 320.
    const Case cases[] = {
        {"slow past half", -200, 2000, 320},
        {"slow short of half", -100, 2000, 320},
        {"quick flick", -60, 60, 640},
        {"back a page", 200, 2000, 320},
    };
    for (const Case &c : cases) {
        // Centred on x 160 so both ends stay inside the view: -200 runs from 260 to 60.
        TouchSimulator::drag(QPointF(160 - c.dx / 2, 250), QPointF(160 + c.dx / 2, 250), c.ms, 6);
        // The next case starts from the page this one settles on, so it must be at rest first.
        ASSERT_TRUE(testsupport::waitFor([&] { return !scroll->isDecelerating(); }));
        EXPECT_EQ(scroll->contentOffset().x(), c.expected) << c.name;
    }
}

TEST_F(GestureTest, TouchEventsDriveTheRecognisersLikeTheMouse)
{
    int taps = 0;
    QPointF translation;
    area->addGestureRecognizer(new TapGestureRecognizer([&](GestureRecognizer *) { ++taps; }));
    area->addGestureRecognizer(new PanGestureRecognizer([&](GestureRecognizer *g) {
        translation = static_cast<PanGestureRecognizer *>(g)->translation();
    }));
    QWindow *handle = Screen::main().display()->windowHandle();
    ASSERT_NE(handle, nullptr);
    // Static, so one touch device is created and reused if the test is repeated in the same
    // process.
    static QPointingDevice *finger = QTest::createTouchDevice();

    // Each touchEvent temporary sends its event when it is destroyed at the end of the statement,
    // so press and release arrive as separate events, in order.
    QTest::touchEvent(handle, finger).press(0, QPoint(50, 150));
    QTest::touchEvent(handle, finger).release(0, QPoint(50, 150));
    EXPECT_EQ(taps, 1);

    QTest::touchEvent(handle, finger).press(0, QPoint(50, 150));
    for (int x = 60; x <= 150; x += 10)
        QTest::touchEvent(handle, finger).move(0, QPoint(x, 150));
    QTest::touchEvent(handle, finger).release(0, QPoint(150, 150));
    EXPECT_EQ(translation, QPointF(100, 0));
    // Still one: the touch that panned was not counted as a tap as well.
    EXPECT_EQ(taps, 1);
}
