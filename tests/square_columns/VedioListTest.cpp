// The resources-by-age-group list against a fake resource service: what each appearance,
// switch and pull asks for, the page rules after a switch, late replies, and the taps into
// the movie player and the audio page.
#include "square_columns/AgeGroupCatalogue.h"
#include "support/ResourceScreenFixture.h"

#include "core/SettingData.h"
#include "media/video/MoviePlayerViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/WebView.h"
#include "square/AudioTableViewCell.h"
#include "square/AudioWebViewController.h"
#include "square/SquareKindSwitch.h"
#include "square/SquareVedioListViewController.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>

using testsupport::FakeReply;
using testsupport::RecordedRequest;

namespace {

// The screen must send this text on unchanged, with its commas and closing semicolon; the first
// test compares the whole string.
const QString kVedioListSpecies = QStringLiteral("T11,T028,T0113;");

} // namespace

class VedioListTest : public ResourceScreenFixture {
protected:
    // The players and the audio page show their addresses in a web view.
    VedioListTest() { recordingWeb = true; }

    // The catalogue is shared because the request handler keeps its own reference to it. The three
    // nines are full pages: three loads give 27 items and the fourth page is empty.
    std::shared_ptr<AgeGroupCatalogue> catalogue = std::make_shared<AgeGroupCatalogue>(QList<int>{9, 9, 9});
    // Null until open() runs, so the helpers that use it may be called only after that.
    SquareVedioListViewController *screen = nullptr;

    void SetUp() override
    {
        ResourceScreenFixture::SetUp();
        // The handler captures this copy of the pointer and not the fixture, so the catalogue
        // lives as long as the handler does.
        const auto held = catalogue;
        // `urls` overrides the first items' addresses.
        first.on("POST", "/rvq/resources_share", [held](const RecordedRequest &request) {
            return held->answer(jsonInfoObject(request), [held](const QString &id, bool audio, int n) {
                // n counts from 1 while urls counts from 0. With three entries in urls, n = 3
                // takes urls.at(2) and n = 4 falls back to an address built from the id, such as
                // G02-a-1-5 with mp3 for audio.
                const QString url = n <= held->urls.size() ? held->urls.at(n - 1)
                                                           : QStringLiteral("http://127.0.0.1:9/media/%1.%2").arg(id, audio ? "mp3" : "mp4");
                return QJsonObject{{QStringLiteral("ResourceId"), id},
                                   {QStringLiteral("ResourceName"), QStringLiteral("儿歌 ") + id},
                                   {QStringLiteral("ResourceUrl"), url},
                                   {QStringLiteral("Duration"), QStringLiteral("02:0%1").arg(n)},
                                   {QStringLiteral("Browse_count"), QString::number(300 + n)}};
            });
        });
    }

    // The species and the kind are set before the screen is shown, because showing it sends the
    // first request and that request already carries both.
    void open()
    {
        screen = new SquareVedioListViewController;
        screen->setNextStringData(kVedioListSpecies);
        screen->setIsVedio(true);
        show(screen);
    }

    QList<QJsonObject> listCalls() const { return jsonCalls("/rvq/resources_share"); }
    // n is the total since the test began, not the number of new calls, so the tests count upwards
    // through their steps.
    bool waitForCalls(int n) const { return waitForJsonCalls("/rvq/resources_share", n); }
    // This is also true before a fetch has started, so the tests wait for the request first and
    // then for this; otherwise it could pass at once.
    bool settled() const { return testsupport::waitFor([&] { return !screen->paging().isFetching(); }); }

    // The index counts from 0 and is added to the base tag of the age buttons. Index 0 is G02,
    // which the screen starts with, and index 1 is G03.
    bool tapAgeGroup(int index) const
    {
        return platform::TouchSimulator::tap(screen->topImageView()->viewWithTag(SquareVedioListViewController::kAgeButtonTag + index));
    }
    bool tapKind(int tag) const { return platform::TouchSimulator::tap(screen->navigationItem()->titleView()->viewWithTag(tag)); }
    // callsBefore is the number of list requests made so far. The pull must add one request,
    // finish its fetch and end the footer, in that order. A pull that is refused sends nothing and
    // makes this return false, so it can't be used to test a refusal.
    bool loadMore(int callsBefore) const
    {
        screen->loadMoreFooter()->beginRefreshing();
        return waitForCalls(callsBefore + 1) && settled()
            && testsupport::waitFor([&] { return !screen->loadMoreFooter()->isRefreshing(); });
    }
};

TEST_F(VedioListTest, AppearanceAndSwitchesAskTheirAgeGroupAndKind)
{
    open();
    ASSERT_TRUE(waitForCalls(1));
    ASSERT_TRUE(settled());
    // waitForCalls only waits for the count to be reached; this also rules out a second request
    // from the same appearance.
    ASSERT_EQ(listCalls().size(), 1);
    const QJsonObject start = listCalls().first();
    EXPECT_EQ(field(start, "ResourceSpeciesId"), kVedioListSpecies);
    EXPECT_EQ(field(start, "GradeId"), QStringLiteral("G02"));
    EXPECT_EQ(field(start, "ExtensionName"), QStringLiteral("MP4|SWF"));
    EXPECT_EQ(field(start, "Page_num"), QStringLiteral("1"));
    EXPECT_EQ(screen->squareCollectionView()->numberOfItems(0), 9);
    testsupport::screenshot(window.get(), QStringLiteral("vedio-list-grid"));

    ASSERT_TRUE(tapAgeGroup(1));
    ASSERT_TRUE(waitForCalls(2));
    ASSERT_TRUE(settled());
    {
        // The handler reads the catalogue while it answers, so the test changes it under the
        // mutex. The G03 video reply has already been handled, so the delay holds back just the
        // audio reply that the next tap asks for.
        std::lock_guard lock(catalogue->mutex);
        catalogue->delayed = {QStringLiteral("G03")};
    }
    ASSERT_TRUE(tapKind(SquareKindSwitch::kAudioButtonTag));
    // The table shows the emptied list before the reply arrives.
    ASSERT_NE(screen->tbTableView(), nullptr);
    // The two lists replace each other: once the table exists, the grid pointer is null, so a
    // pointer kept from before the switch must not be used.
    EXPECT_EQ(screen->squareCollectionView(), nullptr);
    EXPECT_EQ(screen->tbTableView()->numberOfRows(0), 0);
    // This lets the held reply go. Without it the audio fetch would still be waiting when
    // settled() is checked.
    catalogue->lateReplies.open();
    ASSERT_TRUE(waitForCalls(3));
    ASSERT_TRUE(settled());
    EXPECT_EQ(screen->tbTableView()->numberOfRows(0), 9);
    // The second call is the age switch, which keeps the video kind, and the third is the kind
    // switch, which keeps the age group.
    const QList<QJsonObject> calls = listCalls();
    EXPECT_EQ(field(calls.at(1), "GradeId"), QStringLiteral("G03"));
    EXPECT_EQ(field(calls.at(1), "ExtensionName"), QStringLiteral("MP4|SWF"));
    EXPECT_EQ(field(calls.at(2), "GradeId"), QStringLiteral("G03"));
    EXPECT_EQ(field(calls.at(2), "ExtensionName"), QStringLiteral("MP3"));
    for (const QJsonObject &call : calls.mid(1))
        EXPECT_EQ(field(call, "Page_num"), QStringLiteral("1"));
    testsupport::screenshot(window.get(), QStringLiteral("vedio-list-audio"));
}

TEST_F(VedioListTest, PagingStartsOverAfterASwitchAndStepsBackOnEmptyOrFailedPages)
{
    open();
    ASSERT_TRUE(waitForCalls(1));
    ASSERT_TRUE(settled());
    // Pages 2 and 3 follow the first load: 3 pages of 9 give the 27 items checked below.
    ASSERT_TRUE(loadMore(1));
    ASSERT_TRUE(loadMore(2));
    ASSERT_EQ(screen->vedioArray().size(), 27);

    ASSERT_TRUE(tapAgeGroup(1));
    // Three calls were made for the first group, so the switch is the fourth. Its nine items
    // replace the 27 instead of joining them.
    ASSERT_TRUE(waitForCalls(4));
    ASSERT_TRUE(settled());
    ASSERT_EQ(screen->vedioArray().size(), 9);
    EXPECT_EQ(screen->vedioArray().first().resourceId(), QStringLiteral("G03-v-1-1"));
    ASSERT_TRUE(loadMore(4));
    // The first group had reached page 3, yet this pull asks for page 2, so the switch has set the
    // count back to 1.
    EXPECT_EQ(field(listCalls().last(), "Page_num"), QStringLiteral("2"));
    ASSERT_TRUE(loadMore(5));

    // The last page was full: the next one is empty, "no more", and the same page is asked again.
    ASSERT_TRUE(loadMore(6));
    EXPECT_EQ(field(listCalls().last(), "Page_num"), QStringLiteral("4"));
    EXPECT_TRUE(waitForHud(QStringLiteral("亲~没有更多数据了！")));
    // The empty page takes nothing away: the second group keeps its 3 pages of 9.
    EXPECT_EQ(screen->vedioArray().size(), 27);
    // After the empty page 4 the count went back to 3, so this pull asks for page 4 once more and
    // not for page 5.
    ASSERT_TRUE(loadMore(7));
    EXPECT_EQ(field(listCalls().last(), "Page_num"), QStringLiteral("4"));

    {
        std::lock_guard lock(catalogue->mutex);
        // Page 4 now fails instead of coming back empty, so the same step back is checked on the
        // failure path.
        catalogue->failPages = {4};
    }
    ASSERT_TRUE(loadMore(8));
    EXPECT_TRUE(waitForHud(QStringLiteral("网络请求失败，请您重试")));
    EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Error);
    EXPECT_EQ(screen->vedioArray().size(), 27);
    // The failure also put the count back to 3. If it had stayed at 4, this pull would ask for
    // page 5 and skip a page that was never received.
    ASSERT_TRUE(loadMore(9));
    EXPECT_EQ(field(listCalls().last(), "Page_num"), QStringLiteral("4"));
}

TEST_F(VedioListTest, ALateReplyForThePreviousAgeGroupChangesNothing)
{
    {
        std::lock_guard lock(catalogue->mutex);
        // Both groups are held before the screen opens, since the first request leaves as soon as
        // it is shown. Neither reply can then arrive before the age switch and the pull have
        // happened.
        catalogue->delayed = {QStringLiteral("G02"), QStringLiteral("G03")};
    }
    open();
    // The G02 request must be on its way before the tap, or there would be no late reply to
    // ignore.
    ASSERT_TRUE(waitForCalls(1));
    ASSERT_TRUE(tapAgeGroup(1));
    // A pull while the new group's fetch runs starts nothing and its control ends at once.
    ASSERT_TRUE(waitForCalls(2));
    // The footer is started directly because loadMore() waits for a new request, and none may come
    // here.
    screen->loadMoreFooter()->beginRefreshing();
    EXPECT_TRUE(testsupport::waitFor([&] { return !screen->loadMoreFooter()->isRefreshing(); }));
    catalogue->lateReplies.open();
    // This tells only that the current fetch is over. The reply for G02 may still be on its way,
    // so the test also waits for the requests to end before it looks at the list.
    ASSERT_TRUE(settled());
    // The first group's late reply has come back and been handled.
    testsupport::waitForRequestsToEnd();
    // first() needs a list that isn't empty, so this check has to stop the test before the next
    // line.
    ASSERT_FALSE(screen->vedioArray().isEmpty());
    ASSERT_TRUE(screen->vedioArray().first().resourceId().startsWith(QStringLiteral("G03")));
    EXPECT_EQ(screen->vedioArray().size(), 9);
    EXPECT_EQ(screen->gradeId(), QStringLiteral("G03"));
    // The two calls are the first load and the switch; the refused pull added none.
    EXPECT_EQ(listCalls().size(), 2);
}

TEST_F(VedioListTest, VideosPlayByTheirAddressAndAudioOpensTheAudioPage)
{
    {
        std::lock_guard lock(catalogue->mutex);
        // The three addresses go to the first three items in order. They differ in the ending, and
        // the first two also show whether its letter case counts.
        catalogue->urls = {QStringLiteral("http://127.0.0.1:9/a.mp4"), QStringLiteral("http://127.0.0.1:9/b.MP4"),
                           QStringLiteral("http://127.0.0.1:9/c.flv")};
    }
    open();
    ASSERT_TRUE(waitForCalls(1));
    ASSERT_TRUE(settled());
    const struct {
        int item;
        // The ending decides the type: mp4 in small letters gives 0, while MP4 in capitals and flv
        // both give 2. Item 0 comes again at the end to test the history with a repeated video.
        int type;
    } videos[] = {{0, 0}, {1, 2}, {2, 2}, {0, 0}};
    for (const auto &video : videos) {
        platform::CollectionView *grid = screen->squareCollectionView();
        // The item's rectangle is in content coordinates, so the scroll offset is subtracted to
        // get the point to tap in the visible grid.
        grid->tapAt(grid->rectForItem(platform::IndexPath{0, video.item}).center() - grid->contentOffset());
        ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }));
        auto *player = qobject_cast<MoviePlayerViewController *>(nav->viewControllers().last());
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->videoType(), video.type) << video.item;
        EXPECT_EQ(player->titleString(), QStringLiteral("儿歌 G02-v-1-%1").arg(video.item + 1));
        nav->popViewController(false);
        // The next round taps the grid and expects a stack of two, so the player must be gone
        // first; otherwise the old player could pass for the new one.
        ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 1; }));
    }
    // The return from a player does not ask the shown page again; the same video played twice is one entry.
    EXPECT_EQ(listCalls().size(), 1);
    EXPECT_EQ(screen->vedioArray().size(), 9);
    // Four plays of three different videos leave three entries.
    EXPECT_EQ(SettingData::sharedSettingData().historyArray.size(), 3);

    ASSERT_TRUE(tapKind(SquareKindSwitch::kAudioButtonTag));
    ASSERT_TRUE(waitForCalls(2));
    ASSERT_TRUE(settled());
    platform::TableView *table = screen->tbTableView();
    ASSERT_NE(table, nullptr);
    // Gives null both when no page is pushed in time and when the pushed page is of another class,
    // so one null check by the caller covers both.
    const auto openedPage = [&]() -> AudioWebViewController * {
        if (!testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }))
            return nullptr;
        return qobject_cast<AudioWebViewController *>(nav->viewControllers().last());
    };
    // Rows count from 0 and the ids from 1, so row 4 holds G02-a-1-5.
    auto *row = qobject_cast<AudioTableViewCell *>(table->cellForRow(platform::IndexPath{0, 4}));
    ASSERT_NE(row, nullptr);
    // The button is passed as a function, so it can be looked up at the moment of the tap instead
    // of being fixed beforehand.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return row->playButton(); }));
    AudioWebViewController *page = openedPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pageTitle(), QStringLiteral("儿歌 G02-a-1-5"));
    // The fifth item lies past the three addresses in urls, so it has the built address with the
    // mp3 ending.
    EXPECT_EQ(page->url(), QUrl(QStringLiteral("http://127.0.0.1:9/media/G02-a-1-5.mp3")));
    testsupport::screenshot(window.get(), QStringLiteral("vedio-list-audio-page"));
    nav->popViewController(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 1; }));

    // This tap lands in the middle of the row and not on its play button, and must open the same
    // kind of page. Row 5 is the sixth item.
    table->tapAt(table->rectForRow(platform::IndexPath{0, 5}).center() - table->contentOffset());
    page = openedPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pageTitle(), QStringLiteral("儿歌 G02-a-1-6"));
    // Audio goes into the same history as video: three videos and two audio items make five.
    EXPECT_EQ(SettingData::sharedSettingData().historyArray.size(), 5);
}
