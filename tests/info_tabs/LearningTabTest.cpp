// The learning tab in a tab bar inside a navigation controller, as the shell holds it, with
// the article lists on a fake JSON API: what a guest sees first, the channel bar and pager
// together, and an article opened from either page.
#include "info_articles/ArticleListFixture.h"

#include "core/UniversalViewController.h"
#include "info/ClassroomViewController.h"
#include "info/DetailInforViewController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TouchSimulator.h"

#include <QAbstractAnimation>
#include "support/StillTap.h"

using namespace std::chrono_literals;

namespace {

// Records what the pager reports, passing it on to the tab.
class ReportCounter : public ClassRootDelegate {
public:
    // Keeps a plain pointer and does not own the tab, which has to outlive the counter's use as
    // delegate.
    explicit ReportCounter(ClassroomViewController *tab) : m_tab(tab) {}
    // Noting the index before forwarding keeps the tab working as usual, so the counter can watch
    // without changing what it measures.
    void rootScrollAtIndex(int index, qreal x, bool left) override
    {
        reports.append(index);
        m_tab->rootScrollAtIndex(index, x, left);
    }
    QList<int> reports;

private:
    ClassroomViewController *m_tab;
};

} // namespace

class LearningTabTest : public ArticleListFixture {
protected:
    platform::TabBarController *tabs = nullptr;
    ClassroomViewController *tab = nullptr;

    // The learning tab is first in the bar and shows without a switch. The wait ends once two
    // article requests have gone out, one for each list, and only then is each list settled, so
    // tests start with both answers handled. The wait's result is not checked here; the first test
    // asserts the count.
    void openTab()
    {
        tab = new ClassroomViewController;
        tabs = new platform::TabBarController;
        tabs->setViewControllers({tab, new UniversalViewController});
        show(tabs);
        testsupport::waitFor([&] { return articleCalls() >= 2; });
        settle(tab->parentingList());
        settle(tab->safetyList());
    }

    // Every animation (the underline's slide, the pager's offset) has ended.
    bool settled() const
    {
        // Lets pending events run first, so an animation that the last touch has only queued is
        // started before the first look. Otherwise the check could pass before anything had moved.
        testsupport::spin();
        return testsupport::waitFor([this] {
            // Collected afresh on each poll, because animations come and go under the window while
            // the wait runs.
            const QList<QAbstractAnimation *> running = window->findChildren<QAbstractAnimation *>();
            // Two sources have to be quiet: the platform's own count and the Qt animation objects
            // below the window. If either stays busy, the wait times out and settled() returns
            // false, which the tests assert on.
            return platform::Animation::runningCount() == 0
                && std::none_of(running.begin(), running.end(),
                                [](QAbstractAnimation *a) { return a->state() == QAbstractAnimation::Running; });
        });
    }

    // Channel buttons are tagged from 100 upwards, so index 0 is tag 100 and index 1 is tag 101.
    platform::Button *channel(int index) const { return tab->topScrollView()->buttonWithTag(100 + index); }
    qreal underlineX() const { return tab->topScrollView()->shadowImageView()->frame().x(); }
    // A page is 320 wide, so 0 means the parenting list is showing and 320 the safety list.
    qreal pagerX() const { return tab->rootScrollView()->contentOffset().x(); }
};

TEST_F(LearningTabTest, AGuestSeesTheSafetyChannelFirstUnderTheTitleHomePage)
{
    openTab();
    EXPECT_EQ(tabs->navigationItem()->title(), QStringLiteral("首页"));
    EXPECT_EQ(tabs->navigationItem()->titleView(), nullptr);
    EXPECT_EQ(tab->topScrollView()->nameArray(), (QStringList{QStringLiteral("育儿经验"), QStringLiteral("安全资讯")}));
    EXPECT_TRUE(channel(1)->isSelected());
    EXPECT_FALSE(channel(0)->isSelected());
    // Two channels share a width of 320, 160 each, so the underline of the second starts at x 160.
    // It runs from y 38 to 42, just above the pager, which begins at 44.
    EXPECT_EQ(tab->topScrollView()->shadowImageView()->frame(), QRectF(160, 38, 160, 4));
    EXPECT_EQ(pagerX(), 320);
    // The height works out at 428.
    EXPECT_EQ(tab->rootScrollView()->frame(), QRectF(0, 44, 320, 568 - 64 - 76));
    EXPECT_EQ(tab->safetyList()->view()->frame().x(), 320);

    // Both lists asked for their first page on the first JSON host, once each.
    QSet<QString> asked;
    for (const testsupport::RecordedRequest &r : first.requests()) {
        if (r.path == kArticlePath)
            asked << r.queryItem(QStringLiteral("pageSize")) + QLatin1Char('/') + r.queryItem(QStringLiteral("sortType"));
    }
    // The set alone would hide a repeated request. Two calls in total together with two different
    // entries prove that each list asked exactly once.
    EXPECT_EQ(articleCalls(), 2);
    // Page size and sort type joined by a slash: 3/4 is the parenting list and 10/3 the safety
    // list.
    EXPECT_EQ(asked, (QSet<QString>{QStringLiteral("3/4"), QStringLiteral("10/3")}));
    EXPECT_FALSE(tab->safetyList()->listArray().isEmpty());
    testsupport::screenshot(window.get(), QStringLiteral("learning-tab-safety"));
}

TEST_F(LearningTabTest, AChannelTapTurnsThePagerOnlyOnceTheUnderlineHasArrived)
{
    openTab();
    ReportCounter counter(tab);
    // From here on the pager reports to the counter, which passes each report on to the tab.
    tab->rootScrollView()->setrsDelegate(&counter);
    ASSERT_TRUE(settled());

    // With the factor at 1 the slide takes real time, so the state in the middle of it can be
    // read. It goes back to 0 once the order has been checked.
    platform::Animation::setSpeedFactor(1);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return channel(0); }));
    // Under way: the pager still shows the safety list, and the underline slides for a quarter
    // of a second, as the strip set its slide up (the wall clock of a loaded machine would
    // stretch any length the test saw).
    EXPECT_EQ(pagerX(), 320);
    // The button is selected at the tap itself, while the pager still stands at 320.
    EXPECT_TRUE(channel(0)->isSelected());
    EXPECT_EQ(platform::Animation::plannedMs(tab->topScrollView()->shadowImageView()), 250);
    ASSERT_TRUE(testsupport::waitFor([&] { return pagerX() == 0; }, 2000ms));
    // The planned length reads 250 during the slide and -1 when none is left. Reading -1 at the
    // moment the pager has reached 0 shows that the slide ended first.
    EXPECT_EQ(platform::Animation::plannedMs(tab->topScrollView()->shadowImageView()), -1) << "the pager turned before the underline arrived";
    EXPECT_EQ(underlineX(), 0);
    EXPECT_EQ(tab->topScrollView()->scrollViewSelectedChannelID(), 100);
    platform::Animation::setSpeedFactor(0);
    ASSERT_TRUE(settled());
    // A page turn caused by a tap sends no report, so the tab is not told of a change it started
    // itself.
    EXPECT_TRUE(counter.reports.isEmpty());
    testsupport::screenshot(window.get(), QStringLiteral("learning-tab-parenting"));

    // The selected channel tapped again changes nothing.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return channel(0); }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(pagerX(), 0);
    EXPECT_TRUE(channel(0)->isSelected());
    EXPECT_FALSE(channel(1)->isSelected());
    EXPECT_TRUE(counter.reports.isEmpty());
    // The counter lives on this function's stack, so the tab takes its place as delegate before
    // the counter is destroyed.
    tab->rootScrollView()->setrsDelegate(tab);
}

TEST_F(LearningTabTest, ADragSettlingOnTheOtherPageMovesTheChannelAndOneSpringingBackKeepsIt)
{
    openTab();
    ASSERT_TRUE(settled());
    // From the safety page towards the parenting page.
    platform::TouchSimulator::press(QPointF(40, 300));
    // The finger travels 190 to the right in all, from 40 to 230. That is more than half of the
    // 320-wide page, so the offset drops from 320 to around 130 and page 0 is the nearer one at
    // release.
    platform::TouchSimulator::move(QPointF(120, 300), 50);
    platform::TouchSimulator::move(QPointF(200, 300), 50);
    platform::TouchSimulator::move(QPointF(230, 300), 50);
    platform::TouchSimulator::release(QPointF(230, 300), 50);
    ASSERT_TRUE(testsupport::waitFor([&] { return channel(0)->isSelected(); }, 3000ms));
    ASSERT_TRUE(settled());
    EXPECT_EQ(pagerX(), 0);
    EXPECT_FALSE(channel(1)->isSelected());
    EXPECT_EQ(underlineX(), 0);

    // A short, slow drag springs back: the same channel stays.
    platform::TouchSimulator::press(QPointF(200, 300));
    // Only 30 of 320 to the left, far short of half a page.
    platform::TouchSimulator::move(QPointF(170, 300), 50);
    // Holding the same point for a second takes the speed out of the drag, so the release does not
    // count as a flick to the next page.
    platform::TouchSimulator::move(QPointF(170, 300), 1000);
    platform::TouchSimulator::release(QPointF(170, 300), 1000);
    ASSERT_TRUE(settled());
    // Extra time in which a late page change would still show up, since the expected result is
    // that nothing happens.
    testsupport::spin(300ms);
    EXPECT_EQ(pagerX(), 0);
    EXPECT_TRUE(channel(0)->isSelected());
    EXPECT_EQ(underlineX(), 0);
}

TEST_F(LearningTabTest, AnArticleOnEitherPageOpensItsDetailAboveTheWholeTab)
{
    openTab();
    ASSERT_TRUE(settled());
    SafePickViewController *safety = tab->safetyList();
    // Asserted before the subtraction below, which would give row -1 for an empty list.
    ASSERT_TRUE(safety->inforTable()->numberOfRows(0) > 0);
    const int lastRow = safety->inforTable()->numberOfRows(0) - 1;
    // The last row has to be on screen before its cell can be fetched and tapped. Without
    // animation it is there after one spin.
    safety->scrollToBottomAnimated(false);
    testsupport::spin();
    InformationCell *cell = cellAt(safety, lastRow);
    ASSERT_NE(cell, nullptr);
    // Row n of the table shows entry n of the list. The entry is copied before the tap, so the
    // detail is compared with what was on screen at that time.
    const QVariantMap article = safety->listArray().at(lastRow);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cell; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }));
    auto *detail = qobject_cast<DetailInforViewController *>(nav->viewControllers().last());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->dataDict(), article);
    nav->popViewController(false);
    // The tab must be on top again before the channel bar can be tapped.
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 1; }));

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return channel(0); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return pagerX() == 0; }));
    ASSERT_TRUE(settled());
    ParentingCollectionViewController *parenting = tab->parentingList();
    ASSERT_TRUE(parenting->inforTable()->numberOfRows(0) > 0);
    parenting->scrollToBottomAnimated(false);
    testsupport::spin();
    const int row = parenting->inforTable()->numberOfRows(0) - 1;
    // The cell is looked up inside the lambda, so the tap goes to the one currently shown for that
    // row, even if the table has swapped it meanwhile.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cellAt(parenting, row); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }));
    detail = qobject_cast<DetailInforViewController *>(nav->viewControllers().last());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->dataDict(), parenting->listArray().at(row));
}
