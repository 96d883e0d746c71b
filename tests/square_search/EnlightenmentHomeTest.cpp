// The early-education home: its grid of nine categories, what each opens, and the two bar
// buttons.
#include "app_account/AccountScreenFixture.h"

#include "media/TabBarItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/View.h"
#include "square/EnlightenmentNewClassroomViewController.h"
#include "square/SearchSquareViewController.h"
#include "square/SquareListsHistoryViewController.h"
#include "square/SquareVedioListViewController.h"

// Shows the early-education home as the only screen of a navigation stack and checks its tiles and
// taps. Set-up first points the RESOURCE service at a fake server that answers an empty list, then
// shows the home, so a list opened from a tile has something to ask. The tap test sends its taps
// through one helper that waits for the pushed screen, pops it and hands it back, which leaves the
// home on top for the next tap.
class EnlightenmentHomeTest : public AccountScreenFixture {
protected:
    EnlightenmentNewClassroomViewController *home = nullptr;

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        // The lists the categories open ask here.
        setServer("RESOURCE", first);
        first.on("POST", "/rvq/resources_share", testsupport::FakeReply::json("[]"));
        home = show(new EnlightenmentNewClassroomViewController);
    }
    void TearDown() override
    {
        // Environment variables belong to the whole process, so one left set would still be seen
        // by the tests that run later.
        qunsetenv("BRIGHTWICK_URL_RESOURCE");
        AccountScreenFixture::TearDown();
    }

    // The stack must hold only the home on entry, as the wait looks for a depth of exactly two. A
    // null control, a missed tap and a push that never comes all return null; qobject_cast passes
    // null on, so callers need a single check for these and for a screen of the wrong type.
    platform::ViewController *tapAndTakePushed(platform::View *control)
    {
        if (!control || !platform::TouchSimulator::tap(control)
            || !testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }))
            return nullptr;
        platform::ViewController *pushed = nav->viewControllers().last();
        nav->popViewController(false);
        testsupport::waitFor([&] { return nav->viewControllers().size() == 1; });
        return pushed;
    }
};

TEST_F(EnlightenmentHomeTest, NineCategoriesInAThreeByThreeGrid)
{
    EXPECT_EQ(qobject_cast<platform::Label *>(home->navigationItem()->titleView())->text(), QStringLiteral("启蒙教育"));
    // The order matters: index i is the tile with tag 100 + i.
    const char *titles[] = {"睡前故事", "儿歌童谣", "故事王国", "国学启蒙", "唐诗宋词", "儿童绘本", "宝宝英语", "科普益智", "学前课堂"};
    const qreal columns[] = {5, 110, 215};
    const qreal rows[] = {5, 110, 215};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(titles[i]);
        auto *item = qobject_cast<TabBarItem *>(home->view()->viewWithTag(100 + i));
        ASSERT_NE(item, nullptr);
        // Tiles are 100 wide with gaps of 5, filled row by row. For i = 5 the column is 5 % 3 = 2
        // and the row 5 / 3 = 1, so the frame starts at (215, 110).
        EXPECT_EQ(item->frame(), QRectF(columns[i % 3], rows[i / 3], 100, 100));
        EXPECT_EQ(item->title(), QString::fromUtf8(titles[i]));
        EXPECT_FALSE(item->image().isNull());
        EXPECT_EQ(item->borderColor(), QColor(Qt::white));
        EXPECT_EQ(item->borderWidth(), 1);
        EXPECT_EQ(item->cornerRadius(), 10);
    }
    EXPECT_EQ(home->imgsButtonArray().last(), QStringLiteral("Preschool class_icon .png"));
    testsupport::screenshot(window.get(), QStringLiteral("enlightenment-home"));
}

TEST_F(EnlightenmentHomeTest, CategoriesOpenTheirOwnVideoListsAndTheBarButtonsTheirScreens)
{
    const struct {
        int tag;
        // The exact text the opened list must receive, closing semicolon included. Tag 108 is the
        // ninth tile, 100 the first and 103 the fourth.
        const char *species;
    } categories[] = {{108, "T11,T028,T0100;"}, {100, "T11,T028,T0112;"}, {103, "T11,T028,T0095;"}};
    for (const auto &category : categories) {
        SCOPED_TRACE(category.tag);
        auto *list = qobject_cast<SquareVedioListViewController *>(tapAndTakePushed(home->view()->viewWithTag(category.tag)));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->nextStringData(), QString::fromLatin1(category.species));
        EXPECT_TRUE(list->isVedio());
    }
    platform::View *buttons = home->navigationItem()->rightBarButtonItem()->customView();
    ASSERT_EQ(buttons->subviews().size(), 2);
    // Position decides here: the first subview leads to the search, the second to the history.
    EXPECT_NE(qobject_cast<SearchSquareViewController *>(tapAndTakePushed(buttons->subviews().at(0))), nullptr);
    EXPECT_NE(qobject_cast<SquareListsHistoryViewController *>(tapAndTakePushed(buttons->subviews().at(1))), nullptr);
}
