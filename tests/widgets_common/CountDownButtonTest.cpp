/*
 * Drives the countdown button through its waits by firing its timer by hand, so sixty seconds of
 * counting take no real time. The fixture makes a fresh titled button, a test starts a wait with
 * setEnabled(false, seconds), fires button->timer() once per second and reads back the title,
 * enabled state, alpha and timer. The timer pointer turns null when a count ends and changes on a
 * restart, so it is fetched again at each step instead of being kept.
 */
#include "widgets/UICountDownButton.h"

#include "platform/foundation/Timer.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using platform::Control;
using platform::Timer;

namespace {

class CountDownButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        button = std::make_unique<UICountDownButton>(QRectF(200, 100, 100, 40));
        button->setTitle(QStringLiteral("获取验证码"));
    }
    // The timers of the button that can still fire.
    int liveTimers() const
    {
        // Counts by validity and not by number of children, so a stopped timer that is still a
        // child of the button does not count as a second one.
        int count = 0;
        for (Timer *t : button->findChildren<Timer *>())
            count += t->isValid() ? 1 : 0;
        return count;
    }
    std::unique_ptr<UICountDownButton> button;
};

} // namespace

TEST_F(CountDownButtonTest, CountsDownFromSixtyOnASecondTimerAndComesBack)
{
    button->setEnabled(false, 60);
    ASSERT_NE(button->timer(), nullptr);
    EXPECT_EQ(button->timer()->interval(), 1.0);
    EXPECT_TRUE(button->timer()->repeats());
    EXPECT_TRUE(button->timer()->isRunning());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FLOAT_EQ(button->alpha(), 0.7f);

    // The title is read once before the first tick, so 59 ticks give 60 entries, "60" down to "1",
    // and the button is still waiting at "1".
    QStringList shown{button->currentTitle()};
    for (int tick = 0; tick < 59; ++tick) {
        button->timer()->fire();
        shown << button->currentTitle();
    }
    QStringList expected;
    for (int n = 60; n >= 1; --n)
        expected << QString::number(n);
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(button->isEnabled());

    button->timer()->fire(); // the sixtieth second
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->alpha(), 1.0);
    EXPECT_EQ(button->timer(), nullptr);
    EXPECT_EQ(button->currentTitle(), QStringLiteral("获取验证码"));
    EXPECT_EQ(liveTimers(), 0);
}

TEST_F(CountDownButtonTest, ASecondWaitRestartsWithOneTimer)
{
    button->setEnabled(false, 60);
    // A QPointer turns null when its object is deleted, so the check after the restart holds
    // whether the old timer was deleted or only invalidated.
    QPointer<Timer> first = button->timer();
    for (int tick = 0; tick < 5; ++tick)
        first->fire();
    EXPECT_EQ(button->currentTitle(), QStringLiteral("55"));

    button->setEnabled(false, 10);
    EXPECT_TRUE(first.isNull() || !first->isValid());
    EXPECT_EQ(liveTimers(), 1);
    EXPECT_EQ(button->currentTitle(), QStringLiteral("10"));
    EXPECT_EQ(button->progress(), 10);
    button->timer()->fire();
    EXPECT_EQ(button->currentTitle(), QStringLiteral("9"));
}

TEST_F(CountDownButtonTest, EnablingWithAWaitEndsTheCountAtOnce)
{
    button->setEnabled(false, 60);
    button->timer()->fire();
    // The 60 passed together with true starts no new count; the title from SetUp returns in place
    // of "59".
    button->setEnabled(true, 60);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->alpha(), 1.0);
    EXPECT_EQ(button->timer(), nullptr);
    EXPECT_EQ(liveTimers(), 0);
    EXPECT_EQ(button->currentTitle(), QStringLiteral("获取验证码"));
}

TEST_F(CountDownButtonTest, ShortAndNonPositiveWaitsEndAtTheFirstTick)
{
    // A wait of 1 reaches zero on its first tick, while 0 and -3 drop below it, so an end test for
    // exactly zero would let those two run on. Until the tick the title shows the raw number, "-3"
    // included.
    for (qint64 wait : {1, 0, -3}) {
        button->setEnabled(false, wait);
        EXPECT_EQ(button->currentTitle(), QString::number(wait));
        button->timer()->fire();
        EXPECT_TRUE(button->isEnabled()) << wait;
        EXPECT_EQ(button->timer(), nullptr) << wait;
    }
}

TEST_F(CountDownButtonTest, APlainSwitchDoesNotStopTheCountButTheAlphaFollowsIt)
{
    button->setEnabled(false, 3);
    // The form without a wait leaves the timer alone, so the count goes 3, 2 here and needs two
    // more ticks to finish, whatever the switch says in between.
    button->setEnabled(true);
    EXPECT_EQ(button->alpha(), 1.0);
    ASSERT_NE(button->timer(), nullptr);
    button->timer()->fire();
    EXPECT_EQ(button->progress(), 2);
    button->setEnabled(false);
    EXPECT_FLOAT_EQ(button->alpha(), 0.7f);
    button->timer()->fire();
    button->timer()->fire();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->alpha(), 1.0);
}

TEST_F(CountDownButtonTest, TheTimerGoesWithTheButton)
{
    button->setEnabled(false, 60);
    QPointer<Timer> timer = button->timer();
    button.reset();
    // The check waits for spin() so that a timer deleted late, and not inside reset(), also counts
    // as gone.
    testsupport::spin();
    EXPECT_TRUE(timer.isNull());
}
