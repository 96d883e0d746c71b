/*
 * Tests the strip of day tabs and the seven-page pager on their own, without the cookbook screen
 * or a server. A recorder stands in as delegate for both and keeps what they report, so the tests
 * can check that a report came and also that none did. The strip reports a tab once its indicator
 * has arrived; the pager reports the page where a drag settles. Both take their starting day from
 * the application clock, which therefore has to be pinned before a view is made whenever the day
 * matters. Tabs are tagged from 100 for Monday to 106 for Sunday, while reports use 0 to 6.
 */
#include "CookbookFixture.h"

#include "support/WindowTest.h"
#include "support/StillTap.h"

#include "platform/ui/Animation.h"
#include "platform/ui/TouchSimulator.h"

#include <memory>

using platform::TouchSimulator;

namespace {

// Stores reports in the order they arrive. Nothing is cleared automatically, so a test that reuses
// it has to empty the list before the step it wants to judge.
struct StripAndPagerRecorder : public QObject, public TopScrollViewDelegate, public RootScrollViewDelegate {
    struct Settled {
        int index;
        qreal offset;
        bool left;
    };
    QList<int> pressed;
    QList<Settled> settled;
    void topScrollButtonPressAtIndex(int index) override { pressed.append(index); }
    void rootScrollAtIndex(int index, qreal offset, bool left) override { settled.append({index, offset, left}); }
};

} // namespace

class StripAndPagerTest : public testsupport::WindowTest {
protected:
    StripAndPagerRecorder recorder;

    void TearDown() override
    {
        // The clock belongs to the application and not to the test, so a pinned day would carry
        // over into later tests.
        platform::Application::shared().setClock(platform::Application::Clock::system());
        WindowTest::TearDown();
    }

    // Pins the day first, since the strip picks its starting tab when it is made. A caller may put
    // the returned strip in a unique_ptr, which removes it before the next case adds another.
    TopScrollView *makeStrip(const QDate &day)
    {
        pinCookbookClock(day);
        auto *strip = new TopScrollView(QRectF(0, 0, 320, 44));
        strip->setDelegate(&recorder);
        window->addSubview(strip);
        testsupport::spin();
        return strip;
    }

    // Leaves the clock alone: a test that cares about the starting page pins the day itself before
    // calling.
    RootScrollView *makePager()
    {
        auto *pager = new RootScrollView(QRectF(0, 44, 320, 460));
        pager->setrsDelegate(&recorder);
        window->addSubview(pager);
        testsupport::spin();
        return pager;
    }

    // Waits for the exact offset and for the view to stop slowing down, so that merely passing
    // through x on the way elsewhere does not count.
    static bool offsetReaches(platform::ScrollView *view, qreal x)
    {
        return testsupport::waitFor([&] { return view->contentOffset().x() == x && !view->isDecelerating(); });
    }
};

// A tab is 64 points wide, so the indicator starts at (tag - 100) * 64: Sunday gives 6 * 64 = 384,
// and the seven tabs make up the content width of 448.
TEST_F(StripAndPagerTest, TheStripStartsOnToday)
{
    struct Case {
        QDate day;
        int tag;
        qreal indicatorX;
    };
    const Case cases[] = {
        {cookbookdays::kSunday, 106, 384},
        {cookbookdays::kMonday, 100, 0},
        {cookbookdays::kWednesday, 102, 128},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        std::unique_ptr<TopScrollView> strip(makeStrip(c.day));
        EXPECT_EQ(strip->contentSize(), QSizeF(448, 44));
        EXPECT_EQ(strip->userSelectedChannelID(), c.tag);
        EXPECT_EQ(strip->scrollViewSelectedChannelID(), c.tag);
        EXPECT_EQ(strip->shadowImageView()->frame(), QRectF(c.indicatorX, 38, 64, 4));
        EXPECT_EQ(strip->shadowImageView()->backgroundColor(), QColor(70, 163, 16));
        for (int i = 0; i < 7; ++i) {
            platform::Button *tab = strip->buttonWithTag(100 + i);
            EXPECT_EQ(tab->frame(), QRectF(i * 64, 9, 64, 30));
            EXPECT_EQ(tab->isSelected(), 100 + i == c.tag) << i;
            EXPECT_EQ(tab->title(), strip->nameArray().at(i));
        }
        EXPECT_EQ(strip->nameArray().last(), QStringLiteral("周日"));
    }
}

// Tag 105 from offset 0 has its left edge at 5 * 64 = 320, which is beyond 256, so the strip goes
// to 320 - 211 = 109. Tag 101 from offset 128 lies at 64 - 128 = -64, so the strip goes to 64. Tag
// 103 from -100 lies at 192 + 100 = 292 and ends at 192 - 211 = -19.
TEST_F(StripAndPagerTest, ATapKeepsTheTabInViewByTheTwoRules)
{
    struct Case {
        qreal startX;
        int tag;
        qreal endX;
    };
    // x = tab's left edge - offset: beyond 256 it goes to 211 (i*64-211); under 5, to 0 (i*64).
    const Case cases[] = {
        {0, 105, 109},
        {0, 106, 173},
        {0, 104, 0},   // x 256: not beyond
        {128, 101, 64},  // partly hidden on the left
        {128, 102, 128}, // x 0 < 5: set to where it is
        {128, 103, 128}, // x 64: left alone
        {-100, 103, -19}, // x 292: the offset is set as computed, with no clamping
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        std::unique_ptr<TopScrollView> strip(makeStrip(cookbookdays::kMonday));
        // The start offset replaces whatever the strip chose for itself, so each case depends on
        // its own numbers only.
        strip->setContentOffset(QPointF(c.startX, 0));
        strip->buttonWithTag(c.tag)->sendActions(platform::Control::Event::TouchUpInside);
        EXPECT_TRUE(offsetReaches(strip.get(), c.endX)) << strip->contentOffset().x();
    }
}

// Separates the two ways to change the tab: a tap, which is reported to the delegate, and a change
// made by the owner, which is not. Without that difference, a swipe of the pager that moves the
// highlight would come back as a tap.
TEST_F(StripAndPagerTest, ATapSlidesTheIndicatorThenReportsOnlyForANewTab)
{
    TopScrollView *strip = makeStrip(cookbookdays::kWednesday);
    platform::Button *tuesday = strip->buttonWithTag(101);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return tuesday; }));
    // The user's choice counts at once; the strip's own when the bar has arrived.
    EXPECT_EQ(strip->userSelectedChannelID(), 101);
    EXPECT_TRUE(tuesday->isSelected());
    EXPECT_FALSE(strip->buttonWithTag(102)->isSelected());
    ASSERT_TRUE(testsupport::waitFor([&] { return recorder.pressed.size() == 1; }));
    EXPECT_EQ(recorder.pressed, QList<int>{1});
    EXPECT_EQ(strip->scrollViewSelectedChannelID(), 101);
    EXPECT_EQ(strip->shadowImageView()->frame(), QRectF(64, 38, 64, 4));

    // The chosen tab again: no slide, no report.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return tuesday; }));
    EXPECT_EQ(platform::Animation::runningCount(), 0);
    // The pause gives an unwanted report time to arrive before the count is checked.
    testsupport::spin(std::chrono::milliseconds(50));
    EXPECT_EQ(recorder.pressed.size(), 1);

    // The owner moves the highlight: no report, and the user's choice follows.
    strip->setButtonUnSelect();
    strip->setScrollViewSelectedChannelID(105);
    strip->setButtonSelect();
    ASSERT_TRUE(testsupport::waitFor([&] { return strip->buttonWithTag(105)->isSelected(); }));
    EXPECT_FALSE(tuesday->isSelected());
    EXPECT_EQ(strip->userSelectedChannelID(), 105);
    EXPECT_EQ(strip->shadowImageView()->frame(), QRectF(320, 38, 64, 4));
    EXPECT_EQ(recorder.pressed.size(), 1);
}

// Pages and placeholders both start hidden, because before a reply it is not known which of the
// two a day needs. The placeholders already have their image, so showing one takes no loading.
TEST_F(StripAndPagerTest, ThePagerHasSevenHiddenPages)
{
    pinCookbookClock(cookbookdays::kSaturday);
    RootScrollView *pager = makePager();
    EXPECT_EQ(pager->contentSize(), QSizeF(7 * 320, 460));
    EXPECT_EQ(pager->weekday(), 5);
    EXPECT_TRUE(pager->isPagingEnabled());
    EXPECT_FALSE(pager->bounces());
    ASSERT_EQ(pager->collectionViewArray().size(), 7);
    ASSERT_EQ(pager->imageViewArray().size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(pager->collectionViewArray().at(i)->frame(), QRectF(i * 320, 0, 320, 460));
        EXPECT_EQ(pager->imageViewArray().at(i)->frame(), QRectF(i * 320, 0, 320, 466));
        EXPECT_TRUE(pager->collectionViewArray().at(i)->hidden());
        EXPECT_TRUE(pager->imageViewArray().at(i)->hidden());
        EXPECT_FALSE(pager->imageViewArray().at(i)->image().isNull());
    }
}

// A finger moving left by 200 points brings in the next page and one moving right the previous
// one, so left is true when the page number grows. From page 2, at 640, a drag from 260 to 60
// settles on page 3 at 960.
TEST_F(StripAndPagerTest, ASettledDragReportsItsPageAndDirection)
{
    RootScrollView *pager = makePager();
    struct Case {
        int fromPage;
        qreal fingerFrom;
        qreal fingerTo;
        int page;
        bool left;
    };
    const Case cases[] = {
        {2, 260, 60, 3, true},
        {3, 60, 260, 2, false},
        {3, 260, 60, 4, true},
    };
    for (const Case &c : cases) {
        // The trace number joins the two pages, so 23 means from page 2 to page 3.
        SCOPED_TRACE(c.fromPage * 10 + c.page);
        pager->setContentOffset(QPointF(c.fromPage * 320, 0));
        // Emptied after the offset is set and before the drag, so that the one report expected
        // below can only come from the finger.
        recorder.settled.clear();
        TouchSimulator::drag(QPointF(c.fingerFrom, 300), QPointF(c.fingerTo, 300), 200, 10);
        ASSERT_TRUE(testsupport::waitFor([&] { return !recorder.settled.isEmpty(); }));
        EXPECT_EQ(recorder.settled.size(), 1);
        EXPECT_EQ(recorder.settled.first().index, c.page);
        EXPECT_EQ(recorder.settled.first().offset, c.page * 320);
        EXPECT_EQ(recorder.settled.first().left, c.left);
        EXPECT_EQ(pager->isLeftScroll(), c.left);
    }

    // Released where it began, and offsets set by code: nothing is reported.
    recorder.settled.clear();
    // The finger goes 60 points to the left and returns to its starting point before release, so
    // the page is dragged but ends where it was.
    TouchSimulator::press(QPointF(160, 300));
    TouchSimulator::move(QPointF(100, 300), 100);
    TouchSimulator::move(QPointF(160, 300), 400);
    TouchSimulator::release(QPointF(160, 300), 400);
    pager->setContentOffset(QPointF(640, 0), true);
    EXPECT_TRUE(offsetReaches(pager, 640));
    // All animations have to be over before the list is checked, or a report sent at the end of
    // the scroll would be missed.
    ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::runningCount() == 0; }));
    testsupport::spin();
    EXPECT_TRUE(recorder.settled.isEmpty());
}
