// The early-education home against the devserver's resource service, as a person goes:
// a category's video played, found again under recently played, and a keyword search whose
// audio result plays.
#include "core/Palette.h"
#include "core/SettingData.h"
#include "media/video/MoviePlayerViewController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchSimulator.h"
#include "square/AudioWebViewController.h"
#include "square/EnlightenmentNewClassroomViewController.h"
#include "square/SearchSquareViewController.h"
#include "square/SquareKindSwitch.h"
#include "square/SquareListsHistoryViewController.h"
#include "square/SquareSearchBar.h"
#include "square/SquareVedioListViewController.h"
#include "square/StudySourceCell.h"
#include "support/NavigationScreenTest.h"
#include "support/SharedDevServerTest.h"
#include "support/StillTap.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

// Drives the screens through one navigation stack and takes the stack's depth as the sign that a
// tap has had its effect. The helpers wait for an expected depth, hand back the top screen as the
// class the caller names, or pick a button out of a screen's bar. The test moves through depths 2,
// 3, 4, 3, 4, 2, 3 and 4, so each step needs the one before it to have landed. What is played also
// gathers in the shared settings, whose history is counted at the end.
class SquareSearchRoadTest : public testsupport::NavigationScreenTest<testsupport::SharedDevServerTest> {
protected:
    template <class Screen>
    Screen *pushedAs(int depth) const
    {
        // The depth must match exactly. A null result means either that it was not reached in time
        // or, from the cast below, that another class of screen is on top; callers assert on it
        // before use.
        if (!testsupport::waitFor([&] { return navigation->viewControllers().size() == depth; }))
            return nullptr;
        return qobject_cast<Screen *>(navigation->viewControllers().last());
    }
    void popTo(int depth) const
    {
        // The depth is the one left after the pop, not the number of screens to remove: one screen
        // goes per call.
        navigation->popViewController(false);
        testsupport::waitFor([&] { return navigation->viewControllers().size() == depth; });
    }
    static platform::View *barButton(platform::ViewController *screen, int index)
    {
        // An index past the last subview gives null, but the bar button item and its custom view
        // must exist.
        return screen->navigationItem()->rightBarButtonItem()->customView()->subviews().value(index);
    }
};

TEST_F(SquareSearchRoadTest, AVideoPlayedFromTheHomeIsRecentlyPlayedAndASearchPlaysAudio)
{
    navigation->navigationBar()->setBackgroundImage(platform::Image::named(Palette::navigationBarImage()));
    auto *enlightenment = push(new EnlightenmentNewClassroomViewController);

    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("睡前故事")));
    auto *list = pushedAs<SquareVedioListViewController>(3);
    ASSERT_NE(list, nullptr);
    // Waiting for the fetch to end as well as for a first item keeps the list from changing
    // between reading that item and tapping its cell.
    ASSERT_TRUE(testsupport::waitFor([&] { return !list->vedioArray().isEmpty() && !list->paging().isFetching(); },
                                     std::chrono::milliseconds(20000)));
    const SquareResourceItem played = list->vedioArray().first();
    platform::CollectionView *grid = list->squareCollectionView();
    // The item's rectangle is in content coordinates, so the scroll offset comes off: a centre at
    // y 300 with the content scrolled by 100 is tapped at 200.
    grid->tapAt(grid->rectForItem(platform::IndexPath{0, 0}).center() - grid->contentOffset());
    auto *player = pushedAs<MoviePlayerViewController>(4);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->titleString(), played.resourceName());
    popTo(3);

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return barButton(list, 1); }));
    auto *recent = pushedAs<SquareListsHistoryViewController>(4);
    ASSERT_NE(recent, nullptr);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return recent->topImageView()->viewWithTag(SquareKindSwitch::kStripVideoTag); }));
    ASSERT_NE(recent->squareCollectionView(), nullptr);
    // One video has been played so far, so one entry is expected.
    ASSERT_EQ(recent->classArray().size(), 1);
    EXPECT_EQ(SquareResourceItem(recent->classArray().first().toMap()).resourceId(), played.resourceId());
    // The item's picture comes from the entry's picture address.
    EXPECT_TRUE(testsupport::waitFor([&] {
        // The cell is looked up afresh on each poll, since it may not exist yet and its picture
        // arrives later still.
        auto *cell = qobject_cast<StudySourceCell *>(recent->squareCollectionView()->cellForItem(platform::IndexPath{0, 0}));
        return cell && !cell->imageView1()->image().isNull();
    }, std::chrono::milliseconds(10000)));
    testsupport::screenshot(window.get(), QStringLiteral("square-road-recently-played"));
    // Back skips the list and lands on the home.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return recent->navigationItem()->leftBarButtonItem()->customView(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return navigation->viewControllers().size() == 2; }));
    // Comparing pointers shows that the same home screen is back, not a new one of its class.
    EXPECT_EQ(navigation->viewControllers().last(), enlightenment);

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return barButton(enlightenment, 0); }));
    auto *search = pushedAs<SearchSquareViewController>(3);
    ASSERT_NE(search, nullptr);
    platform::TextField *field = search->searchBar()->textField();
    field->becomeFirstResponder();
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("小"));
    // The character is committed as an input method would do it. The event is delivered before the
    // call returns, so the text is in the editor when return is pressed.
    QCoreApplication::sendEvent(field->editor(), &commit);
    field->returnKeyPressed();
    ASSERT_TRUE(testsupport::waitFor([&] { return !search->listArray().isEmpty() && !search->paging().isFetching(); },
                                     std::chrono::milliseconds(20000)));
    // The wait above guarantees at least one result; over an empty list these checks would pass
    // without testing anything.
    for (const SquareResourceItem &item : search->listArray()) {
        EXPECT_TRUE(item.resourceName().contains(QStringLiteral("小"))) << item.resourceName().toStdString();
        EXPECT_EQ(item.extensionName(), QStringLiteral("MP3"));
    }
    testsupport::screenshot(window.get(), QStringLiteral("square-road-search"));
    platform::TableView *table = search->tableView();
    table->tapAt(table->rectForRow(platform::IndexPath{0, 0}).center() - table->contentOffset());
    auto *audio = pushedAs<AudioWebViewController>(4);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->pageTitle(), search->listArray().first().resourceName());
    // The video and the audio add one entry each, which makes two only if the history was empty at
    // the start.
    EXPECT_EQ(SettingData::sharedSettingData().historyArray.size(), 2);
}
