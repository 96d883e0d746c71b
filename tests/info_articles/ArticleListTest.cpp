/*
 * Drives two article lists, one with pages of 10 and one with pages of 3, through opening,
 * pulling, failing, tapping and leaving. The server lists the newest article first and the screen
 * turns that round, so article 1 is the bottom row and older pages are added above. A pull at the
 * header asks for the next page, one at the footer starts again from page 1. `pageNumber` counts
 * from 0 while the request's `pageNum` counts from 1, so a list at 1 has shown two pages. Tests
 * wait with `fetchAndSettle` for the nth request before they read the rows.
 */
#include "info_articles/ArticleListFixture.h"

#include "core/foundation/ObjectKit.h"
#include "core/requests/GetActivityInfoListRequest.h"
#include "info/DetailInforViewController.h"
#include "info/ParentingCollectionViewController.h"
#include "info/SafePickViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TouchSimulator.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"

using namespace std::chrono_literals;

class ArticleListTest : public ArticleListFixture {};

TEST_F(ArticleListTest, AFullFirstPageShowsItsArticlesNewestOnTopScrolledToTheBottom)
{
    struct Case {
        const char *name;
        // A function rather than a ready list, so that each list is created inside its own pass,
        // after the requests have been cleared.
        std::function<ArticleListViewController *()> open;
        const char *title;
        const char *sortType;
        int rows;
    };
    const Case cases[] = {
        {"safety", [this] { return openList<SafePickViewController>(); }, "幼园动态", "3", 10},
        {"parenting", [this] { return openList<ParentingCollectionViewController>(); }, "育儿经验", "4", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the count from zero, so that waiting for 1 request means this list's own.
        first.clearRequests();
        ArticleListViewController *list = c.open();
        ASSERT_TRUE(fetchAndSettle(list, 1));
        const auto request = lastArticleRequest();
        // The whole query is compared, including the order of its items and the empty `totalpage`.
        // For the first case it reads totalpage=&pageNum=1&pageSize=10&sortType=3.
        EXPECT_EQ(request.rawQuery, QByteArray("totalpage=&pageNum=1&pageSize=") + QByteArray::number(c.rows)
                                        + "&sortType=" + c.sortType);
        auto *title = qobject_cast<platform::Label *>(list->navigationItem()->titleView());
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QString::fromUtf8(c.title));

        ASSERT_EQ(list->inforTable()->numberOfRows(0), c.rows);
        // The reply starts with article 1 and the last row shows it, so a page of 10 has article
        // 10 in row 0.
        EXPECT_EQ(rowTitles(list).last(), articleTitle(1));
        EXPECT_EQ(rowTitles(list).first(), articleTitle(c.rows));
        // The scroll to the bottom may come after the rows are in, so it is waited for and not
        // checked at once.
        EXPECT_TRUE(testsupport::waitFor([&] { return atBottom(list); }));
        InformationCell *bottom = cellAt(list, c.rows - 1);
        ASSERT_NE(bottom, nullptr);
        EXPECT_EQ(bottom->titleLabel()->text(), articleTitle(1));
        EXPECT_EQ(bottom->contentLabel()->text(), QStringLiteral("第1篇文章的正文。"));
        bool seesReadMore = false;
        // The 查看全文 label is looked for by its text among all views nested in the cell.
        for (platform::View *v : bottom->contentView()->findChildren<platform::View *>()) {
            if (auto *label = qobject_cast<platform::Label *>(v))
                seesReadMore |= label->text() == QStringLiteral("查看全文");
        }
        EXPECT_TRUE(seesReadMore);
        EXPECT_EQ(list->inforTable()->rectForRow(platform::IndexPath{0, 0}).height(), 390);
        testsupport::screenshot(window.get(), QStringLiteral("article-list-") + QString::fromUtf8(c.name));
    }
}

TEST_F(ArticleListTest, PullsAtTheTopAddOlderPagesAboveAndAtTheBottomStartOver)
{
    auto *list = openList<SafePickViewController>();
    ASSERT_TRUE(fetchAndSettle(list, 1));
    // A person scrolls up to the top row before pulling there.
    ASSERT_TRUE(testsupport::waitFor([&] { return atBottom(list); }));
    list->inforTable()->setContentOffset(QPointF(0, 0));

    // Starts the refresh through the header itself, without a simulated finger.
    list->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(fetchAndSettle(list, 2));
    EXPECT_EQ(lastArticleRequest().queryItem(QStringLiteral("pageNum")), QStringLiteral("2"));
    // Page 2 brought articles 11 to 20. They go above the first ten, so the rows read 20 down to
    // 1.
    ASSERT_EQ(list->listArray().size(), 20);
    EXPECT_EQ(rowTitles(list).first(), articleTitle(20));
    EXPECT_EQ(rowTitles(list).last(), articleTitle(1));
    // The new rows come in above; the list stays at the top, where the pull was.
    EXPECT_TRUE(testsupport::waitFor([&] { return list->inforTable()->contentOffset().y() == 0; }));
    EXPECT_FALSE(atBottom(list));

    list->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(fetchAndSettle(list, 3));
    EXPECT_EQ(list->listArray().size(), 30);

    // The footer does not add a page: it fetches page 1 again and replaces the 30 rows with 10.
    // The page number falls back to 0, so the next pull at the top would ask for page 2.
    list->loadMoreFooter()->beginRefreshing();
    ASSERT_TRUE(fetchAndSettle(list, 4));
    EXPECT_EQ(lastArticleRequest().queryItem(QStringLiteral("pageNum")), QStringLiteral("1"));
    ASSERT_EQ(list->listArray().size(), 10);
    EXPECT_EQ(rowTitles(list).last(), articleTitle(1));
    EXPECT_TRUE(testsupport::waitFor([&] { return atBottom(list); }));
    EXPECT_EQ(list->pageNumber(), 0);
}

// With 10 articles and pages of 10, page 2 is empty. An empty page must not count as shown: the
// page number stays at 0, so the next pull asks for page 2 again and finds what has been added
// since.
TEST_F(ArticleListTest, AnEmptyNextPageSaysSoAndIsAskedForAgain)
{
    serveArticles(10);
    auto *list = openList<SafePickViewController>();
    ASSERT_TRUE(fetchAndSettle(list, 1));
    list->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(fetchAndSettle(list, 2));
    EXPECT_TRUE(waitForHud(ArticleListViewController::kNoMoreText));
    // Running out of articles is reported as a success, not as an error.
    EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Success);
    EXPECT_EQ(list->listArray().size(), 10);
    EXPECT_EQ(list->pageNumber(), 0);
    // Back on its first page alone, the list rests on its newest article again.
    EXPECT_TRUE(testsupport::waitFor([&] { return atBottom(list); }));

    // Page 2 now holds articles 11 and 12, so 12 becomes the top row.
    serveArticles(12);
    list->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(fetchAndSettle(list, 3));
    EXPECT_EQ(lastArticleRequest().queryItem(QStringLiteral("pageNum")), QStringLiteral("2"));
    EXPECT_EQ(rowTitles(list).first(), articleTitle(12));
}

TEST_F(ArticleListTest, AnEmptyFirstPageEmptiesTheListQuietly)
{
    auto *list = openList<SafePickViewController>();
    ASSERT_TRUE(fetchAndSettle(list, 1));
    ASSERT_EQ(list->listArray().size(), 10);
    // Clears a HUD left from opening, so the check at the end can only see one raised by the
    // second fetch.
    platform::ProgressHUD::dismiss();
    // The footer's fetch of page 1 now finds nothing. Unlike an empty next page, this removes the
    // rows and shows no text.
    serveArticles(0);
    list->loadMoreFooter()->beginRefreshing();
    ASSERT_TRUE(fetchAndSettle(list, 2));
    EXPECT_EQ(list->inforTable()->numberOfRows(0), 0);
    EXPECT_FALSE(platform::ProgressHUD::isVisible());
}

// Covers refusals, replies of the wrong shape and broken transfers. Whatever goes wrong, the rows
// and the page number must stay as they were before the pull, or the next pull would skip or
// repeat a page.
TEST_F(ArticleListTest, AFailedPullKeepsTheRowsAndThePageItStartedFrom)
{
    struct Case {
        const char *name;
        FakeReply reply;
        const char *hud;
    };
    // The server's own `msg` is shown where there is one, even with code 200 when `lists` is null.
    // A `result` without `lists` gives a different text from the one for refusals and broken
    // replies.
    const Case cases[] = {
        {"refusal with msg", FakeReply::json(R"({"code":500,"msg":"服务器维护中"})"), "服务器维护中"},
        {"refusal without msg", FakeReply::json(R"({"code":500})"), "获取数据失败"},
        {"lists null", FakeReply::json(R"({"code":200,"msg":"没有权限","result":{"lists":null}})"), "没有权限"},
        {"no lists", FakeReply::json(R"({"code":200,"result":{}})"), "网络请求失败，请您重试"},
        {"html page", FakeReply::html("<html>Bad Gateway</html>", 502), "获取数据失败"},
        {"cut body", FakeReply::truncated(R"({"code":200,"result":{"lists":[]}})", 12), "获取数据失败"},
        {"closed port", FakeReply::dropped(), "获取数据失败"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        serveArticles(100);
        // Each pass opens a new list and counts its requests from zero.
        first.clearRequests();
        platform::ProgressHUD::dismiss();
        auto *list = openList<SafePickViewController>();
        ASSERT_TRUE(fetchAndSettle(list, 1));
        list->refreshHeader()->beginRefreshing();
        ASSERT_TRUE(fetchAndSettle(list, 2));
        // Two pages are loaded first, so that a wrong step in either direction shows: 2 after a
        // failed pull at the top, 0 after one at the bottom.
        ASSERT_EQ(list->pageNumber(), 1);

        for (bool atTop : {true, false}) {
            SCOPED_TRACE(atTop ? "top" : "bottom");
            first.on("GET", kArticlePath, c.reply);
            // Taken before the pull, so that one more than this is the pull's own request.
            const int before = articleCalls();
            atTop ? list->refreshHeader()->beginRefreshing() : list->loadMoreFooter()->beginRefreshing();
            ASSERT_TRUE(fetchAndSettle(list, before + 1));
            EXPECT_TRUE(waitForHud(QString::fromUtf8(c.hud)));
            EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Error);
            EXPECT_EQ(list->listArray().size(), 20);
            EXPECT_EQ(list->pageNumber(), 1);
        }
        // The next pull at the top asks for the page after the last one shown.
        serveArticles(100);
        list->refreshHeader()->beginRefreshing();
        const int calls = articleCalls();
        ASSERT_TRUE(fetchAndSettle(list, calls));
        // Page 3 follows the two pages kept through both failures. 30 rows with 30 different
        // titles show that no page was skipped over or loaded twice.
        EXPECT_EQ(lastArticleRequest().queryItem(QStringLiteral("pageNum")), QStringLiteral("3"));
        EXPECT_EQ(list->listArray().size(), 30);
        EXPECT_EQ(distinctRows(list), 30);
    }
}

TEST_F(ArticleListTest, APullDuringAFetchSendsNothingAndEndsAtOnce)
{
    auto *list = openList<SafePickViewController>();
    ASSERT_TRUE(fetchAndSettle(list, 1));
    // The fetch is held until both pulls have been made during it.
    const testsupport::ReplyGate fetchEnds;
    // Builds pages of a fixed 10, the size this list asks for, and ties each reply to the gate.
    // The request is therefore recorded at once while its answer waits.
    first.on("GET", kArticlePath, [fetchEnds](const testsupport::RecordedRequest &request) -> FakeReply {
        QJsonArray lists;
        const int page = request.queryItem(QStringLiteral("pageNum")).toInt();
        for (int n = (page - 1) * 10 + 1; n <= page * 10; ++n)
            lists.append(QJsonObject{{QStringLiteral("pkId"), n}, {QStringLiteral("title"), articleTitle(n)}});
        const QJsonObject reply{{QStringLiteral("code"), 200},
                                {QStringLiteral("result"), QJsonObject{{QStringLiteral("lists"), lists}}}};
        return FakeReply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact)).heldBy(fetchEnds);
    });
    list->refreshHeader()->beginRefreshing();
    // The second request must have reached the server before the other pulls, otherwise they would
    // not fall inside a running fetch.
    ASSERT_TRUE(testsupport::waitFor([&] { return articleCalls() == 2; }));
    list->loadMoreFooter()->beginRefreshing();
    // Checked without waiting: the refused pull has to end its spinner within the call.
    EXPECT_FALSE(list->loadMoreFooter()->isRefreshing());
    // The header is still refreshing from the first pull, so it is ended by hand to let the next
    // call count as a new pull.
    list->refreshHeader()->endRefreshing();
    list->refreshHeader()->beginRefreshing();
    fetchEnds.open();
    // `settle` alone is enough here, as no further request is expected and the list is still
    // fetching until the gate's reply arrives.
    ASSERT_TRUE(settle(list));
    // The opening and the first pull make two requests; the two pulls in between add none. The
    // held reply is still taken, once: 20 different rows and page number 1.
    EXPECT_EQ(articleCalls(), 2);
    ASSERT_EQ(list->listArray().size(), 20);
    EXPECT_EQ(distinctRows(list), 20);
    EXPECT_EQ(list->pageNumber(), 1);
}

TEST_F(ArticleListTest, RowsShowTheirOwnPictureOrNoneAndEmptyLabelsForMissingKeys)
{
    const QString red = first.url(QStringLiteral("/pic/red.png"));
    const QString missing = first.url(QStringLiteral("/pic/missing.png"));
    QJsonArray lists;
    // Reply order: the first is the bottom row.
    for (int n = 1; n <= 10; ++n) {
        QJsonObject article{{QStringLiteral("pkId"), n}, {QStringLiteral("title"), articleTitle(n)}};
        // Odd articles carry the red picture and even ones have no attachments.
        if (n % 2 == 1)
            article.insert(QStringLiteral("attachments"), QJsonArray{QJsonObject{{QStringLiteral("url"), red}}});
        lists.append(article);
    }
    // Index 9 lands in the top row and index 8 in the one below, since the order is turned round.
    // The top article has nothing but a picture address that answers 404; the next has an empty
    // attachment list and no title.
    lists[9] = QJsonObject{{QStringLiteral("attachments"), QJsonArray{QJsonObject{{QStringLiteral("url"), missing}}}}};
    lists[8] = QJsonObject{{QStringLiteral("pkId"), 9}, {QStringLiteral("attachments"), QJsonArray{}}};
    first.on("GET", kArticlePath,
             FakeReply::json(QJsonDocument(QJsonObject{{QStringLiteral("code"), 200},
                                                       {QStringLiteral("result"), QJsonObject{{QStringLiteral("lists"), lists}}}})
                                 .toJson()));
    auto *list = openList<SafePickViewController>();
    ASSERT_TRUE(fetchAndSettle(list, 1));
    // A row without a cell yet gives an empty image, so the wait below goes on polling instead of
    // following a null pointer.
    const auto pictureOf = [&](int row) { return cellAt(list, row) ? cellAt(list, row)->imageView()->image() : platform::Image(); };
    // Bottom rows: article 1 with a picture, article 2 without.
    EXPECT_TRUE(testsupport::waitFor([&] { return !pictureOf(9).isNull(); }));
    // Row 8 is article 2, which has no attachment. It is checked after row 9 got its picture, when
    // a picture put in the wrong row could show.
    EXPECT_TRUE(pictureOf(8).isNull());

    // Scroll to the top: the cells come back reused for articles 10 (404 picture) and 9.
    list->inforTable()->setContentOffset(QPointF(0, 0));
    // Lets the table lay out the rows for the new offset before cells are asked for.
    testsupport::spin(50ms);
    ASSERT_NE(cellAt(list, 0), nullptr);
    // First the request for the missing picture has to go out, then all requests have to end.
    // Checking sooner would find an empty picture just because the answer was still on its way.
    EXPECT_TRUE(testsupport::waitFor([&] { return callsTo(first, "/pic/missing.png") >= 1; }));
    testsupport::waitForRequestsToEnd();
    // A reused cell that kept its former content would show the red picture or an old title here.
    EXPECT_TRUE(pictureOf(0).isNull());
    EXPECT_TRUE(pictureOf(1).isNull());
    EXPECT_EQ(cellAt(list, 0)->titleLabel()->text(), QString());
    EXPECT_EQ(cellAt(list, 0)->timeLabel()->text(), QString());
    EXPECT_EQ(cellAt(list, 0)->contentLabel()->text(), QString());
}

TEST_F(ArticleListTest, AStandaloneTapOpensTheArticleAndAnEmbeddedOneTellsTheDelegate)
{
    auto *list = openList<ParentingCollectionViewController>();
    ASSERT_TRUE(fetchAndSettle(list, 1));
    ASSERT_TRUE(testsupport::waitFor([&] { return atBottom(list); }));
    // Row 2 is the bottom one of three and holds article 1. The list is at rest at the bottom by
    // then, so the row is on screen to be tapped.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cellAt(list, 2); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }));
    auto *detail = qobject_cast<DetailInforViewController *>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->dataDict().value(QStringLiteral("title")).toString(), articleTitle(1));
    EXPECT_EQ(detail->titleLabel()->text(), articleTitle(1));

    // Keeps what the delegate is told, to be compared with what the notification carries.
    struct Recorder : ParentingCollectionDelegate {
        QList<QVariantMap> taps;
        void DictSelectCellWithDictionary(const QVariantMap &article) override { taps.append(article); }
    } recorder;
    QObject watcher;
    QList<QVariantMap> posted;
    // The block writes to locals of this test by reference, so the observer is removed before they
    // go out of scope.
    platform::NotificationCenter::defaultCenter().addObserver(
        &watcher, ArticleListViewController::kInformationSelectNotification,
        [&](const platform::Notification &n) { posted.append(n.userInfo.value(QStringLiteral("article")).toMap()); });

    auto *embedded = new ParentingCollectionViewController;
    // The homepage flag and the delegate are set before the view is first asked for, as loading it
    // already starts the fetch.
    embedded->setFromHomepage(true);
    embedded->setDelegate(&recorder);
    // The earlier list's request is part of the total, so the embedded list is waited for relative
    // to this count.
    const int calls = articleCalls();
    // The learning tab lays the list's view into its pager; loading the view fetches.
    auto *page = new UniversalViewController;
    show(page);
    page->addChildViewController(embedded);
    page->view()->addSubview(embedded->view());
    ASSERT_TRUE(fetchAndSettle(embedded, calls + 1));
    // Embedded, the table gets 428 of the 568 high screen: 64 and 76 are taken off.
    EXPECT_EQ(embedded->inforTable()->frame().height(), 568 - 64 - 76);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cellAt(embedded, 0); }));
    ASSERT_EQ(recorder.taps.size(), 1);
    // Row 0 of a page of 3 is article 3. The delegate and the notification must both deliver this
    // same article, once each.
    EXPECT_EQ(recorder.taps.first().value(QStringLiteral("title")).toString(), articleTitle(3));
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first(), recorder.taps.first());
    // The navigation stack still holds just the page: an embedded list reports the tap and leaves
    // opening the article to others.
    EXPECT_EQ(nav->viewControllers().size(), 1);
    platform::NotificationCenter::defaultCenter().removeObserver(&watcher);
    // Deleted while `recorder`, which the list holds as its delegate, still exists.
    delete embedded;
}

TEST_F(ArticleListTest, LeavingAStandaloneListCancelsOnlyItsOwnFetch)
{
    auto *list = openList<SafePickViewController>();
    ASSERT_TRUE(fetchAndSettle(list, 1));
    list->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(fetchAndSettle(list, 2));

    // The list's fetch is never answered: only leaving ends it. The other screen's request
    // is answered once the list has gone.
    const testsupport::ReplyGate never, listGone;
    first.on("GET", kArticlePath, FakeReply::json(R"({"code":200,"result":{"lists":[]}})").heldBy(never));
    first.on("GET", "/activity/getActivityInfoList", FakeReply::json(R"({"code":200,"result":[]})").heldBy(listGone));
    auto other = GetActivityInfoListRequest::initRequest();
    // The window owns this request, not the list, so cancelling what belongs to the list must
    // leave it running.
    other->setOwner(window.get());
    // Tracking starts before the request does, so no outcome can be missed.
    const auto outcome = track(*other);
    other->startRun();

    list->refreshHeader()->beginRefreshing();
    // Leaving is tested on a request that has really reached the server, the third after two
    // loaded pages.
    ASSERT_TRUE(testsupport::waitFor([&] { return articleCalls() == 3; }));
    ASSERT_TRUE(list->isFetching());
    // A screen pushed over the list makes it disappear, as a pop would.
    nav->pushViewController(new UniversalViewController, false);
    // The push is not animated and nothing is waited for, so the fetch and the spinner have to end
    // within that call.
    EXPECT_FALSE(list->isFetching());
    EXPECT_FALSE(list->refreshHeader()->isRefreshing());
    // The abandoned pull was for page 3; the list stays at its two shown pages and keeps their 20
    // rows.
    EXPECT_EQ(list->pageNumber(), 1);
    EXPECT_EQ(list->listArray().size(), 20);
    // The other request is answered after the list has left the screen, so its finishing with no
    // cancellation shows that leaving did not touch it.
    listGone.open();
    EXPECT_TRUE(testsupport::waitFor([&] { return outcome->finished == 1; }));
    EXPECT_EQ(outcome->cancelled, 0);

    // Back on screen with rows, it does not fetch again; the next pull asks for page 3.
    serveArticles(100);
    nav->popViewController(false);
    // If coming back had started a fetch, it would be over by the time this returns, and the count
    // below would be 4.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(articleCalls(), 3);
    list->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(fetchAndSettle(list, 4));
    // The cancelled page is asked for again, so leaving in the middle of a fetch loses no
    // articles.
    EXPECT_EQ(lastArticleRequest().queryItem(QStringLiteral("pageNum")), QStringLiteral("3"));
}
