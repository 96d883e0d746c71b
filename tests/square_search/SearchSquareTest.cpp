// The resource search against a fake resource service: what each keyword, tab switch and
// pull asks for, each tab's own pages, the messages of empty and failed searches, replies
// that come too late, and the taps into the players.
#include "support/ResourceScreenFixture.h"

#include "core/SettingData.h"
#include "media/video/MoviePlayerViewController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/WebView.h"
#include "square/AudioTableViewCell.h"
#include "square/AudioWebViewController.h"
#include "square/ResourceItems.h"
#include "square/SearchSquareViewController.h"
#include "square/SquareKindSwitch.h"
#include "square/SquareListsHistoryViewController.h"
#include "square/SquareSearchBar.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>
#include <optional>

using testsupport::FakeReply;
using testsupport::RecordedRequest;

// Per kind, `pages[page - 1]` items for any keyword but "没有" (none); a page in
// `failPages` answers with a busy page, `notAList` with an object; while `laterPages` is set,
// a page past the first is answered only once the test opens it.
struct SearchSquareCatalogue {
    // Held by the fake server's handler for the whole of a reply and by a test while it changes a
    // field in mid-run, so a reply sees either the old settings or the new ones.
    std::mutex mutex;
    // Item counts per page: a full page of 9 and a short one of 4, 13 in all. Page 3 and later are
    // empty.
    QList<int> audioPages{9, 4};
    // Two full pages, 18 in all, so the end shows only when page 3 comes back empty.
    QList<int> videoPages{9, 9};
    // Page numbers, counted from 1, and applied to audio and video alike.
    QSet<int> failPages;
    bool notAList = false;
    // Empty means that no reply is held back.
    std::optional<testsupport::ReplyGate> laterPages;
};

// Fixture that plays the resource service for the search screen. The handler set in SetUp() makes
// its items from the catalogue, which a test may change between requests; the tests then compare
// the recorded requests with what the screen shows. Loads run asynchronously, so a search, tab
// switch or pull is followed by settled() or by a wait on the number of calls before its result is
// checked.
class SearchSquareTest : public ResourceScreenFixture {
protected:
    // Set in the constructor because that runs before SetUp(), so the flag is in place when the
    // base fixture sets itself up.
    SearchSquareTest() { recordingWeb = true; }

    // Shared with the request handler, which keeps its own reference.
    std::shared_ptr<SearchSquareCatalogue> catalogue = std::make_shared<SearchSquareCatalogue>();
    SearchSquareViewController *screen = nullptr;

    void SetUp() override
    {
        ResourceScreenFixture::SetUp();
        // The handler captures this copy and not the fixture, so a request that comes in late
        // still finds a live catalogue.
        const auto held = catalogue;
        first.on("POST", "/rvq/resources_share", [held](const RecordedRequest &request) -> FakeReply {
            const QJsonObject info = jsonInfoObject(request);
            const QString keyword = info.value(QStringLiteral("ResourceName")).toString();
            const bool audio = info.value(QStringLiteral("ExtensionName")).toString() == QLatin1String("MP3");
            // The page travels as text. A missing or unreadable one becomes 0, which the count
            // below treats as a page without items.
            const int page = info.value(QStringLiteral("Page_num")).toString().toInt();
            std::lock_guard lock(held->mutex);
            // Checked before notAList, so a page listed here fails even when both are set.
            if (held->failPages.contains(page))
                return FakeReply::html("<html>busy</html>", 503);
            if (held->notAList)
                return FakeReply::json(R"({"ResourceName":"not a list"})");
            // A reference into the catalogue, valid while the lock is held, which is until the
            // handler returns.
            const QList<int> &pages = audio ? held->audioPages : held->videoPages;
            // Audio page 2 gives pages.at(1) = 4 items. Page 0, page 3 and the keyword "没有" all
            // give none, and the range test comes first so that at() is not reached with a bad
            // index.
            const int count = keyword == QStringLiteral("没有") || page < 1 || page > pages.size() ? 0 : pages.at(page - 1);
            QJsonArray items;
            for (int n = 1; n <= count; ++n) {
                // The id names kind, page and position: "a-1-3" is the third audio item of page 1.
                // Tests use it to tell which page and which kind a list is showing.
                const QString id = QStringLiteral("%1-%2-%3").arg(audio ? "a" : "v").arg(page).arg(n);
                // The first video of each page ends in upper case "MP4".
                const QString file = audio ? id + QStringLiteral(".mp3") : id + (n == 1 ? QStringLiteral(".MP4") : QStringLiteral(".mp4"));
                items.append(QJsonObject{{QStringLiteral("ResourceId"), id},
                                         {QStringLiteral("ResourceName"), keyword + QLatin1Char(' ') + id},
                                         {QStringLiteral("ResourceUrl"), QStringLiteral("http://127.0.0.1:9/media/") + file},
                                         {QStringLiteral("ExtensionName"), audio ? QStringLiteral("MP3") : QStringLiteral("MP4")},
                                         {QStringLiteral("Duration"), QStringLiteral("01:0%1").arg(n)},
                                         {QStringLiteral("Browse_count"), 100 + n}});
            }
            const FakeReply reply = FakeReply::json(QJsonDocument(items).toJson(QJsonDocument::Compact));
            // Page 1 is answered at once even with a gate set, so a first load on another tab can
            // finish while an older load-more is still waiting.
            return held->laterPages && page > 1 ? reply.heldBy(*held->laterPages) : reply;
        });
    }

    void open()
    {
        screen = new SearchSquareViewController;
        show(screen);
    }

    QList<QJsonObject> calls() const { return jsonCalls("/rvq/resources_share"); }
    // The page of the newest request, or an empty string when nothing has been sent.
    QString lastPage() const { return calls().isEmpty() ? QString() : field(calls().last(), "Page_num"); }
    bool settled() const
    {
        // All three must be idle: the fetch itself and both refresh controls, since a control left
        // spinning is a fault of its own. The result is false when the wait runs out, hence the
        // ASSERT_TRUE around the calls.
        return testsupport::waitFor([&] {
            return !screen->paging().isFetching() && !screen->loadMoreFooter()->isRefreshing()
                && !screen->refreshHeader()->isRefreshing();
        });
    }
    // Types the keyword as a keyboard does and ends the editing with the search key.
    void search(const QString &keyword)
    {
        // This local hides the fixture's field() helper for the rest of the method.
        platform::TextField *field = screen->searchBar()->textField();
        field->becomeFirstResponder();
        // Emptied first, because the committed text is inserted into what is there and would
        // otherwise be added to the previous keyword.
        field->setText(QString());
        QInputMethodEvent commit;
        commit.setCommitString(keyword);
        // Sent to the line edit inside the text field, the way an input method delivers Chinese
        // text, so the screen sees an edit by the user and not a setText().
        QCoreApplication::sendEvent(field->editor(), &commit);
        // The return key starts the search. This method does not wait for the reply; callers use
        // settled() for that.
        field->returnKeyPressed();
        testsupport::spin();
    }
    bool tapTab(int tag) const { return platform::TouchSimulator::tap(screen->topImageView()->viewWithTag(tag)); }
    // A load-more, waited for until its control has ended: one that loads ends only once its
    // reply is in, so by then its request has come.
    bool loadMore() const
    {
        screen->loadMoreFooter()->beginRefreshing();
        return settled();
    }
    int shown() const
    {
        // The table exists on the audio tab and the grid on the video tab. With neither the result
        // is -1, which cannot be taken for an empty list.
        if (screen->tableView())
            return screen->tableView()->numberOfRows(0);
        return screen->squareCollectionView() ? screen->squareCollectionView()->numberOfItems(0) : -1;
    }
};

TEST_F(SearchSquareTest, EachTabAsksItsOwnKindAndKeepsItsOwnPages)
{
    open();
    // Opening must send nothing. Without this wait a request still on its way would be missed by
    // the check below.
    testsupport::waitForRequestsToEnd();
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_EQ(qobject_cast<platform::Label *>(screen->navigationItem()->titleView())->text(), QStringLiteral("搜索"));
    ASSERT_NE(screen->tableView(), nullptr);
    EXPECT_EQ(shown(), 0);

    // Without a keyword the switch shows the message and still sends no request.
    ASSERT_TRUE(tapTab(SquareKindSwitch::kStripVideoTag));
    EXPECT_TRUE(waitForHud(SearchSquareViewController::kEmptyKeywordText));
    EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Error);
    EXPECT_TRUE(calls().isEmpty());
    ASSERT_TRUE(tapTab(SquareKindSwitch::kStripAudioTag));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(calls().isEmpty());

    search(QStringLiteral("儿歌"));
    ASSERT_TRUE(settled());
    ASSERT_EQ(calls().size(), 1);
    // A copy of the first request; the name hides the fixture's fake server `first` in this test.
    const QJsonObject first = calls().first();
    EXPECT_EQ(field(first, "ResourceName"), QStringLiteral("儿歌"));
    EXPECT_EQ(field(first, "ResourceSpeciesId"), ResourceSpeciesList::forResourcesShare(ResourceSpeciesList::earlyEducationCategories()));
    EXPECT_EQ(field(first, "ExtensionName"), QStringLiteral("MP3"));
    EXPECT_EQ(field(first, "IsCount_size"), QStringLiteral("1"));
    EXPECT_EQ(field(first, "Limit"), QStringLiteral("9"));
    EXPECT_EQ(field(first, "Page_num"), QStringLiteral("1"));
    // The search is not tied to a grade, so the key has to be absent and not merely empty.
    EXPECT_FALSE(first.contains(QStringLiteral("GradeId")));
    EXPECT_EQ(shown(), 9);
    EXPECT_FALSE(screen->searchBar()->showsCancelButton());
    testsupport::screenshot(window.get(), QStringLiteral("search-square-audio"));

    ASSERT_TRUE(tapTab(SquareKindSwitch::kStripVideoTag));
    ASSERT_TRUE(settled());
    ASSERT_EQ(calls().size(), 2);
    EXPECT_EQ(field(calls().last(), "ExtensionName"), QStringLiteral("MP4"));
    EXPECT_EQ(field(calls().last(), "ResourceName"), QStringLiteral("儿歌"));
    ASSERT_NE(screen->squareCollectionView(), nullptr);
    EXPECT_EQ(screen->tableView(), nullptr);
    EXPECT_EQ(shown(), 9);
    EXPECT_EQ(screen->squareCollectionView()->layout().itemSize, QSizeF(145, 150));
    testsupport::screenshot(window.get(), QStringLiteral("search-square-video"));

    ASSERT_TRUE(tapTab(SquareKindSwitch::kStripAudioTag));
    // Going back to a tab that has results must not ask again. The wait gives an unwanted request
    // time to be counted.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(calls().size(), 2);
    EXPECT_EQ(shown(), 9);
    EXPECT_EQ(screen->listArray().first().resourceId(), QStringLiteral("a-1-1"));

    // Audio page 2, then video page 2 (not 3), then an empty third video page twice.
    const struct {
        int tab;
        const char *page;
        int shown;
    } pulls[] = {{SquareKindSwitch::kStripAudioTag, "2", 13}, {SquareKindSwitch::kStripVideoTag, "2", 18},
                 {SquareKindSwitch::kStripVideoTag, "3", 18}, {SquareKindSwitch::kStripVideoTag, "3", 18},
                 {SquareKindSwitch::kStripAudioTag, "3", 13}};
    // The totals add up per tab: audio 9 + 4 = 13, video 9 + 9 = 18. Video asks for page 2 after
    // audio has done so, which shows that each tab counts for itself. An empty page 3 adds nothing
    // and must not move the count on, so the next video pull asks for page 3 again and not for
    // page 4.
    for (const auto &pull : pulls) {
        SCOPED_TRACE(pull.page);
        ASSERT_TRUE(tapTab(pull.tab));
        ASSERT_TRUE(loadMore());
        EXPECT_EQ(lastPage(), QString::fromLatin1(pull.page));
        EXPECT_EQ(shown(), pull.shown);
        // Page 3 lies past the end of both kinds, so each of these pulls must report that there is
        // no more.
        if (QLatin1String(pull.page) == QLatin1String("3")) {
            EXPECT_TRUE(waitForHud(QStringLiteral("亲~没有更多数据了！")));
            EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Success);
        }
    }
}

// One screen goes through the cases in turn, so each one starts from the list, page number and
// keyword that the case before it left.
TEST_F(SearchSquareTest, EmptyFailedAndOddRepliesKeepWhatIsShown)
{
    open();
    search(QStringLiteral("儿歌"));
    ASSERT_TRUE(settled());
    ASSERT_EQ(shown(), 9);

    // No match on page 1: the message, the earlier results stay.
    search(QStringLiteral("没有"));
    ASSERT_TRUE(settled());
    // Same Success kind as the end of the list, unlike the empty keyword and the failed request,
    // which are shown as errors.
    EXPECT_TRUE(waitForHud(SearchSquareViewController::kNoMatchText));
    EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Success);
    EXPECT_EQ(shown(), 9);

    // A reply that is not a list is an empty result.
    {
        std::lock_guard lock(catalogue->mutex);
        catalogue->notAList = true;
    }
    // The last message had the same text. Left up, it would satisfy the next wait before the new
    // reply had been handled.
    platform::ProgressHUD::dismiss();
    search(QStringLiteral("儿歌"));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(waitForHud(SearchSquareViewController::kNoMatchText));
    EXPECT_EQ(shown(), 9);

    // A failed load-more: the message, the list and the typed keyword stay, the page is asked again.
    {
        std::lock_guard lock(catalogue->mutex);
        catalogue->notAList = false;
        // Only page 2 fails, so the results of page 1 stay available to compare with.
        catalogue->failPages = {2};
    }
    ASSERT_TRUE(loadMore());
    EXPECT_EQ(lastPage(), QStringLiteral("2"));
    EXPECT_TRUE(waitForHud(QStringLiteral("网络请求失败，请您重试")));
    EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Error);
    EXPECT_EQ(shown(), 9);
    EXPECT_EQ(screen->searchBar()->text(), QStringLiteral("儿歌"));
    {
        std::lock_guard lock(catalogue->mutex);
        catalogue->failPages.clear();
    }
    // The failed pull gave its page step back, so page 2 is asked for again and its 4 items follow
    // the 9 shown.
    ASSERT_TRUE(loadMore());
    EXPECT_EQ(lastPage(), QStringLiteral("2"));
    EXPECT_EQ(shown(), 13);

    // An emptied bar: a load-more sends nothing and gives its page step back.
    const qsizetype sent = calls().size();
    // Changes the text without the return key, so no new search begins and only the load-more
    // meets the empty bar.
    screen->searchBar()->setText(QString());
    ASSERT_TRUE(loadMore());
    EXPECT_TRUE(waitForHud(SearchSquareViewController::kEmptyKeywordText));
    EXPECT_EQ(calls().size(), sent);
    // Page 2 was the last one loaded; had the step to 3 been kept, the next pull would have passed
    // over a page.
    EXPECT_EQ(screen->paging().pageNumber(), 2);

    // Blanks are a keyword like any other.
    search(QStringLiteral("  "));
    ASSERT_TRUE(settled());
    ASSERT_EQ(calls().size(), sent + 1);
    EXPECT_EQ(field(calls().last(), "ResourceName"), QStringLiteral("  "));
}

// The three cuts share one screen, so the call counts run on: 1 is the search, 2 the first held
// audio page, 3 the first video page, 4 and 5 the next two held audio pages.
TEST_F(SearchSquareTest, AFetchCutShortBySwitchOrDisappearanceLeavesNoTrace)
{
    open();
    search(QStringLiteral("儿歌"));
    ASSERT_TRUE(settled());
    // Each load-more below is answered only once what it must outlast has happened.
    const auto holdLaterPages = [&] {
        // A new gate for each round, since the one before has been opened. The catalogue and the
        // caller each get a copy, and opening the caller's releases the reply.
        const testsupport::ReplyGate gate;
        std::lock_guard lock(catalogue->mutex);
        catalogue->laterPages = gate;
        return gate;
    };
    // The audio load-more is under way when the video tab is chosen: it ends, and its late
    // page never reaches either list.
    testsupport::ReplyGate late = holdLaterPages();
    screen->loadMoreFooter()->beginRefreshing();
    // The request must have reached the server before the tab changes, or there would be no
    // running fetch to cut short.
    ASSERT_TRUE(testsupport::waitFor([&] { return calls().size() == 2; }));
    ASSERT_TRUE(tapTab(SquareKindSwitch::kStripVideoTag));
    // Video page 1 is not held, so it can load while the audio page still waits.
    ASSERT_TRUE(testsupport::waitFor([&] { return calls().size() == 3; }));
    late.open();
    ASSERT_TRUE(settled());
    // The late audio reply has to be in before the lists are counted, or the checks would pass
    // only because it had not come yet.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(shown(), 9);
    EXPECT_EQ(screen->listArray().first().resourceId(), QStringLiteral("v-1-1"));
    ASSERT_TRUE(tapTab(SquareKindSwitch::kStripAudioTag));
    EXPECT_EQ(shown(), 9);
    // Still 1: the step taken by the cut-off load-more was given back, so audio page 2 can be
    // asked for again.
    EXPECT_EQ(screen->paging().pageNumber(), 1);

    // A keyword changed in the bar while a load-more runs: its reply is dropped.
    late = holdLaterPages();
    screen->loadMoreFooter()->beginRefreshing();
    ASSERT_TRUE(testsupport::waitFor([&] { return calls().size() == 4; }));
    // The bar no longer matches the keyword the request was sent with. No search is started for
    // the new text.
    screen->searchBar()->setText(QStringLiteral("别的"));
    late.open();
    ASSERT_TRUE(settled());
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(shown(), 9);
    EXPECT_EQ(screen->paging().pageNumber(), 1);
    // Puts back the keyword of the shown results, so the next load-more continues them.
    screen->searchBar()->setText(QStringLiteral("儿歌"));

    // A screen pushed over a running load-more cancels it; the next one asks the same page.
    late = holdLaterPages();
    screen->loadMoreFooter()->beginRefreshing();
    ASSERT_TRUE(testsupport::waitFor([&] { return calls().size() == 5; }));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->navigationItem()->rightBarButtonItem()->customView(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }));
    EXPECT_NE(qobject_cast<SquareListsHistoryViewController *>(nav->viewControllers().last()), nullptr);
    // Checked while the reply is still held, so it must have been the push that ended the fetch
    // and not the answer.
    EXPECT_FALSE(screen->paging().isFetching());
    late.open();
    testsupport::waitForRequestsToEnd();
    nav->popViewController(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 1; }));
    EXPECT_EQ(shown(), 9);
    {
        std::lock_guard lock(catalogue->mutex);
        // From here later pages are answered at once; otherwise the last load-more would go on
        // using the catalogue's old gate.
        catalogue->laterPages.reset();
    }
    ASSERT_TRUE(loadMore());
    EXPECT_EQ(lastPage(), QStringLiteral("2"));
    // 9 + 4 = 13: page 2 is added exactly once, although it was requested three times before
    // without being taken in.
    EXPECT_EQ(shown(), 13);
}

TEST_F(SearchSquareTest, ResultsPlayAndEnterTheHistoryOnce)
{
    open();
    search(QStringLiteral("儿歌"));
    ASSERT_TRUE(settled());
    // Waits for a second screen and returns it, or null when none comes. back() has to bring the
    // depth to one again before the next use.
    const auto pushed = [&]() -> platform::ViewController * {
        if (!testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }))
            return nullptr;
        return nav->viewControllers().last();
    };
    const auto back = [&] {
        nav->popViewController(false);
        // The audio page's loading mask goes with the page.
        platform::ProgressHUD::dismiss();
        testsupport::waitFor([&] { return nav->viewControllers().size() == 1; });
    };
    // Good only while the audio tab is shown, as the switch to video replaces the table with the
    // grid.
    platform::TableView *table = screen->tableView();
    table->tapAt(table->rectForRow(platform::IndexPath{0, 2}).center() - table->contentOffset());
    auto *page = qobject_cast<AudioWebViewController *>(pushed());
    ASSERT_NE(page, nullptr);
    // Row 2 is the third item of page 1, and the fake server puts the keyword in front of the id
    // to form the name.
    EXPECT_EQ(page->pageTitle(), QStringLiteral("儿歌 a-1-3"));
    EXPECT_EQ(page->url(), QUrl(QStringLiteral("http://127.0.0.1:9/media/a-1-3.mp3")));
    back();
    auto *row = qobject_cast<AudioTableViewCell *>(table->cellForRow(platform::IndexPath{0, 2}));
    ASSERT_NE(row, nullptr);
    // The button in the cell must lead to the same kind of page as the tap on its row.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return row->playButton(); }));
    ASSERT_NE(qobject_cast<AudioWebViewController *>(pushed()), nullptr);
    back();
    // a-1-3 was played twice, by row and by button, and must be in the history once.
    EXPECT_EQ(SettingData::sharedSettingData().historyArray.size(), 1);

    ASSERT_TRUE(tapTab(SquareKindSwitch::kStripVideoTag));
    ASSERT_TRUE(settled());
    const struct {
        int item;
        int type;
    } videos[] = {{0, 2}, {1, 0}};
    // Item 0 is v-1-1.MP4 and expects type 2; item 1 is v-1-2.mp4 and expects type 0. Only the
    // case of the extension differs.
    for (const auto &video : videos) {
        platform::CollectionView *grid = screen->squareCollectionView();
        grid->tapAt(grid->rectForItem(platform::IndexPath{0, video.item}).center() - grid->contentOffset());
        auto *player = qobject_cast<MoviePlayerViewController *>(pushed());
        ASSERT_NE(player, nullptr) << video.item;
        EXPECT_EQ(player->videoType(), video.type) << video.item;
        back();
    }
    // Back from the players the tab shows its results without asking again.
    EXPECT_EQ(calls().size(), 2);
    EXPECT_EQ(shown(), 9);
    const QVariantList history = SettingData::sharedSettingData().historyArray;
    // One audio item and two videos: a-1-3, v-1-1 and v-1-2.
    ASSERT_EQ(history.size(), 3);
    // The latest item played stands at the end of the history.
    EXPECT_EQ(history.last().toMap().value(QStringLiteral("ResourceId")).toString(), QStringLiteral("v-1-2"));
}
