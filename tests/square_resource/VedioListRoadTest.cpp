/*
 * Drives the age-group video list through its real screen against the shared devserver: loading
 * further pages, changing the age group, playing a video and switching to audio. Each step starts
 * where the one before it left the list, so the order matters and the expected counts depend on
 * the server's data. Loading is asynchronous, so every tap or refresh is followed by a wait before
 * anything is checked.
 */
#include "square/SquareVedioListViewController.h"

#include "core/Palette.h"
#include "core/SettingData.h"
#include "media/video/MoviePlayerViewController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"
#include "square/ResourceItems.h"
#include "square/SquareKindSwitch.h"
#include "square/StudySourceCell.h"
#include "support/NavigationScreenTest.h"
#include "support/SharedDevServerTest.h"
#include "support/StillTap.h"

#include <gtest/gtest.h>

#include <algorithm>

// The age-group list against the devserver's resource service: pages of one category,
// a switch of age group and of kind, and a video tap into the player and the history.
class VedioListRoadTest : public testsupport::NavigationScreenTest<testsupport::SharedDevServerTest> {
protected:
    // Set by the test before settled() is called, which uses it without a check.
    SquareVedioListViewController *list = nullptr;

    // Waits until no page is being fetched and returns false after 20 seconds. It can also return
    // true at once if a fetch has not begun yet, so the test pairs it with a check on the content.
    bool settled() const
    {
        return testsupport::waitFor([&] { return !list->paging().isFetching(); }, std::chrono::milliseconds(20000));
    }
};

TEST_F(VedioListRoadTest, PagesSwitchesAndAPlayGoThroughTheService)
{
    list = new SquareVedioListViewController;
    // Category and kind are set before the push, so that the first load already uses them.
    list->setNextStringData(ResourceSpeciesList::category({"T11", "T028", "T0113"}));
    list->setIsVedio(true);
    navigation->navigationBar()->setBackgroundImage(platform::Image::named(Palette::navigationBarImage()));
    push(list);
    ASSERT_TRUE(testsupport::waitFor([&] { return list->vedioArray().size() == 9; }, std::chrono::milliseconds(20000)));
    ASSERT_TRUE(settled());
    // The page number and the end of the fetch are awaited together, so the next refresh does not
    // start during a running one.
    for (int page = 2; page <= 3; ++page) {
        list->loadMoreFooter()->beginRefreshing();
        ASSERT_TRUE(testsupport::waitFor([&] { return list->paging().pageNumber() == page && !list->paging().isFetching(); },
                                         std::chrono::milliseconds(20000)));
    }
    // Pages are appended: 9 + 9 + 5 = 23, the last one being short.
    EXPECT_EQ(list->vedioArray().size(), 23);
    EXPECT_TRUE(testsupport::waitFor([&] { return !list->loadMoreFooter()->isRefreshing(); }));
    // The items' pictures come from the service's picture addresses.
    EXPECT_TRUE(testsupport::waitFor([&] {
        const QList<platform::CollectionViewCell *> cells = list->squareCollectionView()->visibleCells();
        // all_of is true for an empty range, so a grid with no visible cells has to be ruled out
        // first.
        return !cells.isEmpty() && std::all_of(cells.begin(), cells.end(), [](platform::CollectionViewCell *cell) {
            auto *study = qobject_cast<StudySourceCell *>(cell);
            return study && !study->imageView1()->image().isNull();
        });
    }, std::chrono::milliseconds(10000)));
    testsupport::screenshot(window.get(), QStringLiteral("vedio-list-road-grid"));

    // The button after the first age tag, which selects G03.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return list->topImageView()->viewWithTag(SquareVedioListViewController::kAgeButtonTag + 1); }));
    ASSERT_TRUE(settled());
    // The drop from 23 items to 5 shows that the new group replaced the old pages and was not
    // added to them.
    ASSERT_TRUE(testsupport::waitFor([&] { return list->vedioArray().size() == 5; }, std::chrono::milliseconds(20000)));
    EXPECT_EQ(list->gradeId(), QStringLiteral("G03"));
    EXPECT_EQ(list->paging().pageNumber(), 1);

    platform::CollectionView *grid = list->squareCollectionView();
    // The item's rectangle is in content coordinates; taking off the scroll offset gives the point
    // inside the visible grid.
    grid->tapAt(grid->rectForItem(platform::IndexPath{0, 0}).center() - grid->contentOffset());
    // The list already sits on top of one controller, so the player makes three.
    ASSERT_TRUE(testsupport::waitFor([&] { return navigation->viewControllers().size() == 3; }));
    auto *player = qobject_cast<MoviePlayerViewController *>(navigation->viewControllers().last());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->titleString(), list->vedioArray().first().resourceName());
    // The comparison is case-sensitive: an address ending in ".mp4" gives type 0, while ".MP4" or
    // any other ending gives 2.
    EXPECT_EQ(player->videoType(), list->vedioArray().first().resourceUrl().endsWith(QLatin1String(".mp4")) ? 0 : 2);
    EXPECT_EQ(SettingData::sharedSettingData().historyArray.size(), 1);
    navigation->popViewController(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return navigation->viewControllers().size() == 2; }));

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return list->navigationItem()->titleView()->viewWithTag(SquareKindSwitch::kAudioButtonTag); }));
    ASSERT_TRUE(settled());
    ASSERT_NE(list->tbTableView(), nullptr);
    // The audio rows come from the table, which is expected to exist only after the switch has
    // settled.
    ASSERT_TRUE(testsupport::waitFor([&] { return list->tbTableView()->numberOfRows(0) == 3; }));
    // The same array now holds the audio items, so a leftover video would show up here.
    for (const SquareResourceItem &item : list->vedioArray())
        EXPECT_EQ(item.extensionName(), QStringLiteral("MP3"));
    testsupport::screenshot(window.get(), QStringLiteral("vedio-list-road-audio"));
}
