// The age-group column pages against a fake resource service: which pages ask for what,
// the mode switch, paging by swipe, late replies after a reload, and the page rules.
#include "square_columns/AgeGroupCatalogue.h"
#include "support/ResourceScreenFixture.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TouchSimulator.h"
#include "media/video/VideoViewController.h"
#include "platform/ui/WebView.h"
#include "square/AudioWebViewController.h"
#include "square/AudioTableViewCell.h"
#include "square/SearchSquareViewController.h"
#include "square/SquareListsHistoryViewController.h"
#include "square/SquareNewListViewController.h"
#include "square/StudySourceCell.h"
#include "square/SquareVedioAgePage.h"
#include "widgets/ZovMSContentView.h"
#include "widgets/ZovMSTitleView.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"
#include "support/HudShown.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>

using testsupport::FakeReply;
using testsupport::RecordedRequest;

namespace {

// Drives the column screen through taps, swipes and refreshes, and judges it by the list requests
// that reach the fake service and by what its pages then show. The fixture routes those requests
// to a shared catalogue, which a test may change under its mutex to delay, fail or replace
// replies. Request counts run on through a whole test, so each step waits for the next total and
// then for the pages to stop fetching before it looks at them. Page pointers are looked up again
// after a mode switch or a return from another screen, since both rebuild the pages.
const QString kColumnSpecies = QStringLiteral("T11,T028,T0113;");

} // namespace

class ColumnPagesTest : public ResourceScreenFixture {
protected:
    // The audio page's web view records what it is asked to load.
    ColumnPagesTest() { recordingWeb = true; }

    // Pages 1 to 3 hold 9, 9 and 5 items, 23 in all, and page 4 onwards is empty. The same sizes
    // apply to every age group, for video and audio alike.
    std::shared_ptr<AgeGroupCatalogue> catalogue = std::make_shared<AgeGroupCatalogue>(QList<int>{9, 9, 5});
    SquareNewListViewController *screen = nullptr;

    // The base version has to be called by hand, as an override replaces it.
    void SetUp() override
    {
        ResourceScreenFixture::SetUp();
        // The handler keeps its own share of the catalogue, so the catalogue lives as long as the
        // handler can still be called, even once the fixture's member is gone.
        const auto held = catalogue;
        first.on("POST", "/rvq/resources_share", [held](const RecordedRequest &request) {
            // answer() calls the inner function with the catalogue's mutex held, so that function
            // must not lock it again. It works from its arguments alone.
            return held->answer(jsonInfoObject(request), [](const QString &id, bool audio, int n) {
                // Later checks rest on these formulas. Item 1 of the first G02 video page has the
                // id G02-v-1-1, the duration 03:11 and the count 101. The address ends in .mp4 for
                // audio items as well.
                return QJsonObject{{QStringLiteral("ResourceId"), id},
                                   {QStringLiteral("ResourceName"), QStringLiteral("小故事 ") + id},
                                   {QStringLiteral("ResourceUrl"), QStringLiteral("http://127.0.0.1:9/media/%1.mp4").arg(id)},
                                   {QStringLiteral("Duration"), QStringLiteral("03:1%1").arg(n % 10)},
                                   {QStringLiteral("Browse_count"), 100 + n},
                                   {QStringLiteral("ExtensionName"), audio ? "MP3" : "MP4"}};
            });
        });
    }

    // The species is set before the screen is shown, because showing it starts the first requests
    // and they carry that value. The requests are not waited for here; that is left to the test.
    void open()
    {
        screen = new SquareNewListViewController;
        screen->setNextStrData(kColumnSpecies);
        show(screen);
    }

    QList<QJsonObject> listCalls() const { return jsonCalls("/rvq/resources_share"); }
    // n is the total since the test began, not the number of new calls: two pages on opening make
    // 2, and a reload of both makes 4.
    bool waitForCalls(int n) const { return waitForJsonCalls("/rvq/resources_share", n); }

    // Gives null when no page has been made at that index yet, or when the one there is of another
    // class. The pointer is good only until the next reload.
    SquareVedioRootViewController *page(int index) const
    {
        return dynamic_cast<SquareVedioRootViewController *>(
            screen->contentView()->subViewControllersDic().value(index));
    }
    // A page that has not begun its fetch also counts as settled, so callers first wait for the
    // request itself. The pointer is fixed when the wait begins: a null one stays null and the
    // result is false, even if a page is made meanwhile.
    static bool settled(SquareVedioRootViewController *p)
    {
        return testsupport::waitFor([p] { return p && !p->paging().isFetching(); });
    }
    // The second page is looked up only after the first has settled.
    bool pagesSettled() const { return settled(page(0)) && settled(page(1)); }
};

TEST_F(ColumnPagesTest, CreatedPagesAskTheirAgeGroupsForVideos)
{
    open();
    ASSERT_TRUE(waitForCalls(2));
    ASSERT_TRUE(pagesSettled());
    const QList<QJsonObject> calls = listCalls();
    // Four titles but only two calls: a page is made, and fetches, when it is shown or lies next
    // to the shown one.
    ASSERT_EQ(calls.size(), 2);
    QStringList grades;
    for (const QJsonObject &call : calls) {
        grades << call.value(QStringLiteral("GradeId")).toString();
        EXPECT_EQ(call.value(QStringLiteral("ResourceSpeciesId")).toString(), kColumnSpecies);
        EXPECT_EQ(call.value(QStringLiteral("ExtensionName")).toString(), QStringLiteral("MP4|SWF"));
        EXPECT_EQ(call.value(QStringLiteral("Limit")).toString(), QStringLiteral("9"));
        EXPECT_EQ(call.value(QStringLiteral("Page_num")).toString(), QStringLiteral("1"));
        EXPECT_EQ(call.value(QStringLiteral("IsCount_size")).toString(), QStringLiteral("1"));
    }
    // The two pages' requests may arrive in either order, so the age groups are sorted before they
    // are compared.
    grades.sort();
    EXPECT_EQ(grades, (QStringList{QStringLiteral("G02"), QStringLiteral("G03")}));

    EXPECT_EQ(screen->zovTitleViewDataArr(),
              (QStringList{QStringLiteral("1-3岁"), QStringLiteral("3-4岁"), QStringLiteral("4-5岁"), QStringLiteral("5-6岁")}));
    EXPECT_EQ(screen->titleView()->currentSelectedIndex(), 0);
    ASSERT_NE(dynamic_cast<SquareVedioOneViewController *>(page(0)), nullptr);
    ASSERT_NE(dynamic_cast<SquareVedioTwoViewController *>(page(1)), nullptr);
    ASSERT_NE(page(0)->squareCollectionView(), nullptr);
    EXPECT_EQ(page(0)->tableView(), nullptr);
    EXPECT_EQ(page(0)->vedioArray().size(), 9);
    EXPECT_EQ(page(0)->squareCollectionView()->numberOfItems(0), 9);
    auto *cell = qobject_cast<StudySourceCell *>(page(0)->squareCollectionView()->cellForItem(platform::IndexPath{0, 0}));
    ASSERT_NE(cell, nullptr);
    // These three texts come from item 1 of the page: 03:1 followed by 1, the id G02-v-1-1, and
    // 100 + 1.
    EXPECT_EQ(cell->titleLabel()->text(), QStringLiteral("03:11"));
    EXPECT_EQ(cell->contentLabel()->text(), QStringLiteral("小故事 G02-v-1-1"));
    EXPECT_EQ(cell->numLabel()->text(), QStringLiteral("101"));
    testsupport::screenshot(window.get(), QStringLiteral("column-pages-video"));
}

TEST_F(ColumnPagesTest, ModeSwitchAsksMp3ForEveryCreatedPageAndTurnsGridsIntoTables)
{
    open();
    ASSERT_TRUE(waitForCalls(2));
    ASSERT_TRUE(pagesSettled());
    auto *audio = qobject_cast<platform::Button *>(screen->navigationItem()->titleView()->viewWithTag(201));
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return audio; }));
    // Two calls from opening and one more from each of the two created pages. Skipping the first
    // two below leaves just those made by the switch.
    ASSERT_TRUE(waitForCalls(4));
    ASSERT_TRUE(pagesSettled());
    EXPECT_FALSE(screen->isVedio());
    for (const QJsonObject &call : listCalls().mid(2)) {
        EXPECT_EQ(call.value(QStringLiteral("ExtensionName")).toString(), QStringLiteral("MP3"));
        EXPECT_EQ(call.value(QStringLiteral("Page_num")).toString(), QStringLiteral("1"));
    }
    // Audio pages show a table in place of the grid, so the grid must be gone as well as the table
    // present.
    for (int i : {0, 1}) {
        EXPECT_EQ(page(i)->squareCollectionView(), nullptr) << i;
        ASSERT_NE(page(i)->tableView(), nullptr) << i;
        EXPECT_EQ(page(i)->tableView()->numberOfRows(0), 9) << i;
        auto *row = qobject_cast<AudioTableViewCell *>(page(i)->tableView()->cellForRow(platform::IndexPath{0, 0}));
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->numberLabel()->text(), QStringLiteral("101")) << i;
    }
    EXPECT_EQ(screen->titleView()->currentSelectedIndex(), 0);
    testsupport::screenshot(window.get(), QStringLiteral("column-pages-audio"));

    auto *video = qobject_cast<platform::Button *>(screen->navigationItem()->titleView()->viewWithTag(202));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return video; }));
    ASSERT_TRUE(waitForCalls(6));
    // Calls five and six belong to the switch back to video.
    for (const QJsonObject &call : listCalls().mid(4))
        EXPECT_EQ(call.value(QStringLiteral("ExtensionName")).toString(), QStringLiteral("MP4|SWF"));
    ASSERT_TRUE(pagesSettled());
    EXPECT_NE(page(0)->squareCollectionView(), nullptr);
}

TEST_F(ColumnPagesTest, SwipingHalfWayMovesTheIndicatorHalfWayAndReleasingSelectsTheNextTitle)
{
    open();
    ASSERT_TRUE(waitForCalls(2));
    ASSERT_TRUE(pagesSettled());
    ZovMSTitleView *bar = screen->titleView();
    const QRectF a = bar->getIndicatorViewFrameAtIndex(0);
    const QRectF b = bar->getIndicatorViewFrameAtIndex(1);
    // Below the title bar and the navigation bar, in the pager.
    platform::TouchSimulator::press(QPointF(300, 400));
    // The two moves carry the finger from 300 to 140, 160 points, which the test takes as half of
    // a page 320 wide. The indicator must therefore stand midway between the two title frames.
    platform::TouchSimulator::move(QPointF(220, 400), 50);
    platform::TouchSimulator::move(QPointF(140, 400), 50);
    EXPECT_NEAR(bar->indicateView()->frame().x(), (a.x() + b.x()) / 2, 1e-6);
    // At 110 the finger has gone 190 points, past the half, so letting go moves on to the next
    // page instead of falling back.
    platform::TouchSimulator::move(QPointF(110, 400), 50);
    platform::TouchSimulator::release(QPointF(110, 400), 50);
    ASSERT_TRUE(testsupport::waitFor([&] { return bar->currentSelectedIndex() == 1; }));
    // The title and the pager are waited for separately, as one may change before the other.
    EXPECT_TRUE(testsupport::waitFor([&] { return screen->contentView()->currentShowingVCIndex() == 1; }));
    // The third page was made beside it and fetched its own first page.
    ASSERT_TRUE(waitForCalls(3));
    EXPECT_EQ(listCalls().at(2).value(QStringLiteral("GradeId")).toString(), QStringLiteral("G16"));
}

TEST_F(ColumnPagesTest, AReplyHeldBackUntilAfterAReloadReachesNothing)
{
    {
        // The delay is set before the screen opens, since the first G02 request goes out at once.
        // The lock is needed because the request handler reads the same set.
        std::lock_guard lock(catalogue->mutex);
        catalogue->delayed = {QStringLiteral("G02")};
    }
    open();
    ASSERT_TRUE(waitForCalls(2));
    // A QPointer turns null when the page is destroyed, which is what the test waits for later; a
    // plain pointer would be left dangling.
    QPointer<SquareVedioRootViewController> dropped = page(0);
    ASSERT_TRUE(dropped);
    ASSERT_TRUE(dropped->paging().isFetching());
    {
        // The set is read when a request is answered, so clearing it lets the coming audio request
        // for G02 through at once, while the video reply already held still waits for the gate.
        std::lock_guard lock(catalogue->mutex);
        catalogue->delayed.clear();
    }
    // The mode switch reloads: the waiting page goes with its fetch.
    auto *audio = qobject_cast<platform::Button *>(screen->navigationItem()->titleView()->viewWithTag(201));
    // Taken before the tap, so that an error shown at any moment of the switch is counted.
    const auto hudSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return audio; }));
    // Until the old page is gone, page(0) could still return it, and the wait below would then
    // watch the wrong page.
    ASSERT_TRUE(testsupport::waitFor([&] { return dropped.isNull(); }));
    ASSERT_TRUE(pagesSettled());
    // The held-back reply lands now: the new page shows only its own audio items.
    catalogue->lateReplies.open();
    // The late reply must have run its course before the checks; looking sooner would pass without
    // testing anything.
    testsupport::waitForRequestsToEnd();
    ASSERT_NE(page(0)->tableView(), nullptr);
    ASSERT_EQ(page(0)->vedioArray().size(), 9);
    // An item from the held reply would have an id starting with G02-v-, so the prefix tells the
    // two replies apart, which the count of 9 alone could not.
    for (const SquareResourceItem &item : page(0)->vedioArray())
        EXPECT_TRUE(item.resourceId().startsWith(QStringLiteral("G02-a-"))) << item.resourceId().toStdString();
    EXPECT_FALSE(testsupport::hudShowedErrorSince(hudSince));
}

TEST_F(ColumnPagesTest, LoadMoreFollowsThePageRules)
{
    open();
    ASSERT_TRUE(waitForCalls(2));
    ASSERT_TRUE(pagesSettled());
    // This local name hides the fixture's server called first. The pointer stays usable because
    // nothing in this test rebuilds the pages.
    SquareVedioRootViewController *first = page(0);
    const auto pageOf = [](const QJsonObject &call) { return call.value(QStringLiteral("Page_num")).toString(); };
    // Takes the number of calls made so far and succeeds once there is one more, the page has
    // stopped fetching and the footer is at rest. The call is waited for first, since the page
    // also looks settled before its fetch begins.
    const auto loadMore = [&](int callsBefore) {
        first->loadMoreFooter()->beginRefreshing();
        return waitForCalls(callsBefore + 1) && settled(first)
            && testsupport::waitFor([&] { return !first->loadMoreFooter()->isRefreshing(); });
    };

    // Two calls came from opening, so this is the third and asks for page 2: 9 + 9 makes 18, and
    // page 3 then brings 5 more for 23.
    ASSERT_TRUE(loadMore(2));
    EXPECT_EQ(pageOf(listCalls().last()), QStringLiteral("2"));
    EXPECT_EQ(first->vedioArray().size(), 18);
    ASSERT_TRUE(loadMore(3));
    EXPECT_EQ(first->vedioArray().size(), 23);

    // Past the last page: "no more", the list kept, and the next load-more asks the same page.
    ASSERT_TRUE(loadMore(4));
    EXPECT_EQ(pageOf(listCalls().last()), QStringLiteral("4"));
    EXPECT_TRUE(waitForHud(QStringLiteral("亲~没有更多数据了！")));
    EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Success);
    EXPECT_EQ(first->vedioArray().size(), 23);
    // The page number moves on only with a page that brought items. Page 4 was empty, so the same
    // number goes out again.
    ASSERT_TRUE(loadMore(5));
    EXPECT_EQ(pageOf(listCalls().last()), QStringLiteral("4"));

    // A failed load-more: the error, the list kept, and the same page asked again.
    {
        std::lock_guard lock(catalogue->mutex);
        // Page 4 now answers with status 503 instead of an empty list. It stays that way, so the
        // last load-more fails too and only its page number is checked.
        catalogue->failPages = {4};
    }
    ASSERT_TRUE(loadMore(6));
    EXPECT_TRUE(waitForHud(QStringLiteral("网络请求失败，请您重试")));
    EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Error);
    EXPECT_EQ(first->vedioArray().size(), 23);
    ASSERT_TRUE(loadMore(7));
    EXPECT_EQ(pageOf(listCalls().last()), QStringLiteral("4"));
}

TEST_F(ColumnPagesTest, EmptyOrUnreadableFirstPagesKeepTheItems)
{
    open();
    ASSERT_TRUE(waitForCalls(2));
    ASSERT_TRUE(pagesSettled());
    SquareVedioRootViewController *first = page(0);
    ASSERT_EQ(first->vedioArray().size(), 9);
    const QByteArray bodies[] = {"[]", "{}", "{\"res\": [1]}", "<html>not json</html>", ""};
    // Both opening calls are counted already; each body adds one refresh of the first page, so the
    // totals waited for are 3 to 7.
    int calls = 2;
    for (const QByteArray &body : bodies) {
        {
            std::lock_guard lock(catalogue->mutex);
            // The catalogue takes an empty rawBody as not set and would send its normal list, so a
            // single blank stands for the empty body.
            catalogue->rawBody = body.isEmpty() ? QByteArray(" ") : body;
        }
        // All five bodies lead to the same message, so one left over from the previous round would
        // satisfy the wait below.
        platform::ProgressHUD::dismiss();
        first->refreshHeader()->beginRefreshing();
        ASSERT_TRUE(waitForCalls(++calls)) << body.constData();
        ASSERT_TRUE(settled(first));
        EXPECT_TRUE(waitForHud(QStringLiteral("亲~没有查询到与此年龄段相关的数据!"))) << body.constData();
        EXPECT_EQ(first->vedioArray().size(), 9) << body.constData();
        // The refresh must leave the page number at 1 along with the items, so that the two still
        // match.
        EXPECT_EQ(first->paging().pageNumber(), 1);
        EXPECT_TRUE(testsupport::waitFor([&] { return !first->refreshHeader()->isRefreshing(); }));
    }
}

TEST_F(ColumnPagesTest, WithoutACategoryEveryPageAsksAnEmptySpecies)
{
    // The screen is made here and not through open(), which would set a species.
    screen = new SquareNewListViewController;
    show(screen);
    ASSERT_TRUE(waitForCalls(2));
    for (const QJsonObject &call : listCalls()) {
        // A missing key also reads as an empty string, so its presence has to be checked apart
        // from its value.
        ASSERT_TRUE(call.contains(QStringLiteral("ResourceSpeciesId")));
        EXPECT_EQ(call.value(QStringLiteral("ResourceSpeciesId")).toString(), QString());
    }
    for (const QVariant &column : screen->getBackUpDataSourceArry())
        EXPECT_FALSE(column.toMap().contains(QStringLiteral("ResourcesId")));
}

TEST_F(ColumnPagesTest, AVideoTapPlaysItInTheVideoPageAndTheReturnShowsTheFirstAgeGroupAfresh)
{
    open();
    ASSERT_TRUE(waitForCalls(2));
    ASSERT_TRUE(pagesSettled());
    // Go to "4-5岁" first: the return must show "1-3岁" again.
    screen->titleView()->selectTitleAtIndex(2);
    // Jumping to the third title adds two requests to the two from opening.
    ASSERT_TRUE(waitForCalls(4));
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->contentView()->currentShowingVCIndex() == 2; }));
    ASSERT_TRUE(settled(page(2)));
    // Counted once page 2 has settled, so that what follows this number comes from the return
    // alone.
    const int callsBefore = int(listCalls().size());
    platform::CollectionView *grid = page(2)->squareCollectionView();
    // The item's rectangle is in content coordinates, so the scroll offset is taken off to get a
    // point in the visible grid. Index 1 is the second item, whose id is G16-v-1-2.
    grid->tapAt(grid->rectForItem(platform::IndexPath{0, 1}).center() - grid->contentOffset());
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }));
    auto *player = qobject_cast<VideoViewController *>(nav->viewControllers().last());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->titleString(), QStringLiteral("小故事 G16-v-1-2"));
    EXPECT_EQ(player->videoUrl(), QStringLiteral("http://127.0.0.1:9/media/G16-v-1-2.mp4"));

    nav->popViewController(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 1; }));
    // Coming back rebuilds the pages, and the first two age groups ask again as they did on
    // opening.
    ASSERT_TRUE(waitForCalls(callsBefore + 2));
    EXPECT_EQ(screen->titleView()->currentSelectedIndex(), 0);
    EXPECT_EQ(screen->contentView()->currentShowingVCIndex(), 0);
    QStringList grades;
    for (const QJsonObject &call : listCalls().mid(callsBefore))
        grades << call.value(QStringLiteral("GradeId")).toString();
    grades.sort();
    EXPECT_EQ(grades, (QStringList{QStringLiteral("G02"), QStringLiteral("G03")}));
}

TEST_F(ColumnPagesTest, TappingAResourceAddsItToThePlayHistoryOnce)
{
    open();
    ASSERT_TRUE(waitForCalls(2));
    ASSERT_TRUE(pagesSettled());
    for (int tap = 0; tap < 2; ++tap) {
        // Looked up in each round, because the return at the end of the round before has replaced
        // the grid.
        platform::CollectionView *grid = page(0)->squareCollectionView();
        grid->tapAt(grid->rectForItem(platform::IndexPath{0, 1}).center() - grid->contentOffset());
        ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }));
        nav->popViewController(false);
        ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 1; }));
        // Each return adds two calls: 4 after the first tap and 6 after the second. The switch to
        // audio then makes it 8.
        ASSERT_TRUE(waitForCalls(4 + 2 * tap));
        ASSERT_TRUE(pagesSettled());
    }
    QVariantList history = SettingData::sharedSettingData().historyArray;
    // The same item was opened twice, so a second entry would show that it had been added again.
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.first().toMap().value(QStringLiteral("ResourceId")).toString(), QStringLiteral("G02-v-1-2"));

    // An audio row and its play button open the audio page, and add their item once.
    auto *audio = qobject_cast<platform::Button *>(screen->navigationItem()->titleView()->viewWithTag(201));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return audio; }));
    ASSERT_TRUE(waitForCalls(8));
    ASSERT_TRUE(pagesSettled());
    for (int tap = 0; tap < 2; ++tap) {
        platform::TableView *table = page(0)->tableView();
        ASSERT_NE(table, nullptr);
        platform::TableViewCell *row = table->cellForRow(platform::IndexPath{0, 2});
        ASSERT_NE(row, nullptr);
        // The first round taps the row and the second its play button, so both ways in are tried
        // on the same item, G02-a-1-3.
        if (tap == 0)
            table->tapAt(table->rectForRow(platform::IndexPath{0, 2}).center() - table->contentOffset());
        else
            ASSERT_TRUE(testsupport::tapWhenStill([&] { return qobject_cast<AudioTableViewCell *>(row)->playButton(); }));
        ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }));
        auto *audioPage = qobject_cast<AudioWebViewController *>(nav->viewControllers().last());
        ASSERT_NE(audioPage, nullptr) << tap;
        EXPECT_EQ(audioPage->pageTitle(), QStringLiteral("小故事 G02-a-1-3"));
        EXPECT_EQ(audioPage->url(), QUrl(QStringLiteral("http://127.0.0.1:9/media/G02-a-1-3.mp4")));
        nav->popViewController(false);
        ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 1; }));
        // The return rebuilds the pages in the mode the screen was left in.
        ASSERT_TRUE(waitForCalls(10 + 2 * tap));
        ASSERT_TRUE(pagesSettled());
    }
    history = SettingData::sharedSettingData().historyArray;
    // One video and one audio item, though each was opened twice. The audio item was opened later
    // and stands last.
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history.last().toMap().value(QStringLiteral("ResourceId")).toString(), QStringLiteral("G02-a-1-3"));
}

TEST_F(ColumnPagesTest, TheBarButtonsOpenTheSearchAndTheRecentlyPlayedScreens)
{
    open();
    ASSERT_TRUE(waitForCalls(2));
    platform::View *bar = screen->navigationItem()->rightBarButtonItem()->customView();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->subviews().size(), 2);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return bar->subviews().at(0); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }));
    EXPECT_NE(qobject_cast<SearchSquareViewController *>(nav->viewControllers().last()), nullptr);
    // The stack must be back to one screen before the second tap, or the wait for two would be met
    // by the search screen.
    nav->popViewController(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 1; }));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return bar->subviews().at(1); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }));
    EXPECT_NE(qobject_cast<SquareListsHistoryViewController *>(nav->viewControllers().last()), nullptr);
}
