#include "support/TestSupport.h"

#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

#include <QAbstractAnimation>
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

using namespace platform;

namespace {

constexpr QRectF Start(0, 0, 50, 50);

// Counts the completion calls of one animate() and keeps the last answer.
struct Completion {
    int calls = 0;
    std::optional<bool> finished;
    std::function<void(bool)> handler()
    {
        return [this](bool done) {
            ++calls;
            finished = done;
        };
    }
};

} // namespace

TEST(AnimationDeathTest, AnAnimationStillRunningAtShutdownEndsQuietly)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            auto *view = new View(Start);
            Animation::animate(5, [view] { view->setFrame(QRectF(200, 0, 50, 50)); view->setAlpha(0.2); }, {},
                               Animation::Curve::EaseInOut, 0.1);
            Animation::animate(5, [view] { view->setScale(2); });
            testsupport::spin(std::chrono::milliseconds(50));
            if (qApp->findChildren<QAbstractAnimation *>(Qt::FindDirectChildrenOnly).size() != 2)
                std::_Exit(3);
            // The application object lives on main()'s stack; this child process ends
            // right after, so it is destroyed here exactly once.
            static_cast<QApplication *>(qApp)->~QApplication();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Animation, AViewThatGoesMidAnimationLeavesTheRestOfTheBlockToComplete)
{
    auto doomed = std::make_unique<View>(Start);
    View survivor(Start);
    Completion completion;
    // Long enough that the view goes while its change still runs, however late a busy machine
    // gets back from the spin below.
    Animation::animate(2.0, [&] {
        doomed->setFrame(QRectF(100, 0, 50, 50));
        survivor.setFrame(QRectF(0, 100, 50, 50));
    }, completion.handler(), Animation::Curve::Linear);
    testsupport::spin(std::chrono::milliseconds(50));
    doomed.reset();

    ASSERT_TRUE(testsupport::waitFor([&] { return completion.calls > 0; }));
    testsupport::spin(std::chrono::milliseconds(20));
    EXPECT_EQ(completion.calls, 1);
    EXPECT_EQ(completion.finished, false) << "the gone view's change never arrived";
    EXPECT_EQ(survivor.geometry(), QRect(0, 100, 50, 50));
    EXPECT_EQ(Animation::runningCount(), 0);

    // A later animation of a new view is not cut short by the gone view's bookkeeping.
    auto next = std::make_unique<View>(Start);
    Completion again;
    Animation::animate(0.05, [&] { next->setFrame(QRectF(10, 10, 50, 50)); }, again.handler());
    ASSERT_TRUE(testsupport::waitFor([&] { return again.calls > 0; }));
    EXPECT_EQ(again.finished, true);
    EXPECT_EQ(next->geometry(), QRect(10, 10, 50, 50));
}

TEST(Animation, ALaterChangeOfTheSamePropertyTakesOverAlone)
{
    View view(Start);
    Completion first;
    Completion second;
    // The first runs far longer than the spin (at the same pace as the second): it is still
    // moving when the second takes over, however late a busy machine gets back from the spin.
    Animation::animate(2.4, [&] { view.setFrame(QRectF(4000, 0, 50, 50)); }, first.handler(), Animation::Curve::Linear);
    testsupport::spin(std::chrono::milliseconds(60));
    Animation::animate(0.6, [&] { view.setFrame(QRectF(-1000, 0, 50, 50)); }, second.handler(), Animation::Curve::Linear);

    // Only the second animation moves the view now: it heads steadily to the left.
    int last = view.geometry().x();
    int rises = 0;
    while (!testsupport::waitWithin([&] { return second.calls > 0; }, std::chrono::milliseconds(15))) {
        const int x = view.geometry().x();
        if (x > last)
            ++rises;
        last = x;
    }
    EXPECT_EQ(rises, 0);
    ASSERT_TRUE(testsupport::waitFor([&] { return first.calls > 0 && second.calls > 0; }));
    EXPECT_EQ(first.finished, false);
    EXPECT_EQ(second.finished, true);
    EXPECT_EQ(view.geometry(), QRect(-1000, 0, 50, 50));
}

TEST(Animation, ASetOutsideAnAnimationStopsTheRunningChangeWhereItIs)
{
    View view(Start);
    Completion completion;
    // Far longer than the spin: the set below always comes while the change runs.
    Animation::animate(2.0, [&] { view.setAlpha(0); view.setFrame(QRectF(300, 0, 50, 50)); }, completion.handler());
    testsupport::spin(std::chrono::milliseconds(30));
    view.setFrame(QRectF(5, 5, 50, 50));
    ASSERT_TRUE(testsupport::waitFor([&] { return completion.calls > 0; }));
    EXPECT_EQ(completion.finished, false);
    EXPECT_EQ(view.geometry(), QRect(5, 5, 50, 50));
}

TEST(Animation, AViewsPlannedLengthIsItsBlocksDelayAndTimeWhileItMoves)
{
    struct Case {
        const char *name;
        double seconds;
        double delay;
        int plannedMs;
    };
    const Case cases[] = {
        {"a slide", 0.25, 0, 250},
        {"a slide after a pause", 0.3, 0.2, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        View view(Start);
        View still(Start);
        EXPECT_EQ(Animation::plannedMs(&view), -1);
        Completion completion;
        Animation::animate(c.seconds, [&] { view.setFrame(QRectF(100, 0, 50, 50)); view.setAlpha(0.5); },
                           completion.handler(), Animation::Curve::EaseInOut, c.delay);
        EXPECT_EQ(Animation::plannedMs(&view), c.plannedMs);
        EXPECT_EQ(Animation::plannedMs(&still), -1);
        ASSERT_TRUE(testsupport::waitFor([&] { return completion.calls > 0; }));
        EXPECT_EQ(Animation::plannedMs(&view), -1);
    }
}
