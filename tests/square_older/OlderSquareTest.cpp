// The older square against a fake resource service: the search page with its history and
// hot words, the keyword video search, the classroom video list and the play history grid,
// each driven as a person would and checked by what shows and what went over the wire.
#include "support/HeldPort.h"
#include "support/ResourceScreenFixture.h"
#include "support/StillTap.h"

#include "core/SettingData.h"
#include "media/video/VideoViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTrace.h"
#include "square/SearchHisstoryViewController.h"
#include "square/ClassroomVideoGrid.h"
#include "square/SearchViewController.h"
#include "square/SquareHeaderView.h"
#include "square/SquareHistoryViewController.h"
#include "square/SquareMoreViewController.h"
#include "square/StudySourceCell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <mutex>

using testsupport::FakeReply;
using testsupport::RecordedRequest;

namespace {

// Handed to the classroom list through setUpString and expected back unchanged in the request's
// "Resource_species_id".
const QString kOlderSpecies = QStringLiteral("T11,T011;");

// What the fake service answers for "/rvq/client_video": `pageSizes[page - 1]` videos a page
// and none past them, or `raw` as it is when set.
struct OlderCatalogue {
    // Held by the request handler while it builds an answer and by runReplyCases while it swaps
    // the reply, so an answer cannot mix the fields of two cases.
    std::mutex mutex;
    // Three pages with 8 + 8 + 3 = 19 videos; asking for page 4 gets an empty "res" array, which
    // is how the tests reach the end of the list.
    QList<int> pageSizes{8, 8, 3};
    QByteArray raw;
    // A value other than 200 sends `raw` as an HTML page with that status, even when `raw` is
    // empty.
    int rawStatus = 200;
};

// Text that does not parse as a JSON object gives an empty map, so a typing mistake in a literal
// shows up as an entry without members.
QVariantMap olderEntry(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).toVariant().toMap();
}

QStringList olderStrings(const QVariantList &list)
{
    QStringList out;
    for (const QVariant &v : list)
        out << v.toString();
    return out;
}

} // namespace

// Puts the fake video service, two plain screens and an empty search and play history under each
// test. The helpers fall into three groups: those that wait for requests and loading to end, those
// that act like a finger or keyboard, and those that read back what was shown or saved.
class OlderSquareTest : public ResourceScreenFixture {
protected:
    // Shared with the handler installed in SetUp, so a test can change the replies while the
    // service is running.
    std::shared_ptr<OlderCatalogue> catalogue = std::make_shared<OlderCatalogue>();

    void SetUp() override
    {
        ResourceScreenFixture::SetUp();
        // The handler captures this copy instead of `this`, which keeps the catalogue alive for as
        // long as the handler exists.
        const auto held = catalogue;
        first.on("POST", "/rvq/client_video", [held](const RecordedRequest &request) -> FakeReply {
            const QJsonObject info = jsonInfoObject(request);
            // The page number has to arrive as JSON text: a missing or numeric "Page_num" reads as
            // an empty string, becomes 0 and is answered with no videos.
            const int page = info.value(QStringLiteral("Page_num")).toString().toInt();
            const QString word = info.value(QStringLiteral("Key_word")).toString();
            std::lock_guard lock(held->mutex);
            // A fixed reply takes precedence over the generated pages, and page number and keyword
            // are then ignored.
            if (!held->raw.isEmpty() || held->rawStatus != 200)
                return held->rawStatus == 200 ? FakeReply::text(held->raw) : FakeReply::html(held->raw, held->rawStatus);
            QJsonArray items;
            // Pages count from 1 and the list from 0. Page 3 reads pageSizes.at(2) and gets 3
            // videos, while page 0 or page 4 falls outside the range and gets none.
            const int count = page >= 1 && page <= held->pageSizes.size() ? held->pageSizes.at(page - 1) : 0;
            for (int n = 1; n <= count; ++n) {
                const QString id = QStringLiteral("%1-%2").arg(page).arg(n);
                // The id tells page and position, so "1-2" is the second video of page 1, with
                // address ".../v/1-2.mp4", length "05:02" and browse count 42. "Total" differs by
                // page on purpose of telling replies apart: page 1 says "13" and page 2 says "14".
                items.append(QJsonObject{{QStringLiteral("ResourceName"), word + QStringLiteral("课堂 ") + id},
                                         {QStringLiteral("Res_length"), QStringLiteral("05:0%1").arg(n % 10)},
                                         {QStringLiteral("Res_image"), QStringLiteral("http://127.0.0.1:9/img/%1.jpg").arg(id)},
                                         {QStringLiteral("Res_address"), QStringLiteral("http://127.0.0.1:9/v/%1.mp4").arg(id)},
                                         {QStringLiteral("Browse_count"), 40 + n},
                                         {QStringLiteral("Total"), QString::number(12 + page)}});
            }
            return FakeReply::json(QJsonDocument(QJsonObject{{QStringLiteral("res"), items}}).toJson(QJsonDocument::Compact));
        });
        // The settings object is shared by the whole process, so words and plays from an earlier
        // test would otherwise count in this one.
        SettingData::sharedSettingData().upDateSearchArray({});
        SettingData::sharedSettingData().upDateHistoryArray({});
        // The stack's root and second screen, so back buttons have somewhere to go.
        show(new platform::ViewController);
        nav->pushViewController(new platform::ViewController, false);
        testsupport::spin();
    }

    // Requests in order of arrival: the tests use at(n - 1) for the n-th one.
    QList<QJsonObject> videoCalls() const { return jsonCalls("/rvq/client_video"); }
    bool waitForCalls(int n) const { return waitForJsonCalls("/rvq/client_video", n); }
    // True as soon as no fetch is running, which also holds before the first one begins. Wait for
    // the request or for its HUD message first, or this can return too early.
    static bool settled(const ClassroomVideoListScreen *screen)
    {
        return testsupport::waitFor([screen] { return !screen->paging().isFetching(); });
    }
    // A missing header and a hidden label both give an empty string, so comparing with QString()
    // means that the user sees no count.
    static QString headerText(ClassroomVideoListScreen *screen)
    {
        auto *header = qobject_cast<SquareHeaderView *>(screen->collectionView()->headerViewForSection(0));
        if (!header || header->headerLabel()->hidden())
            return QString();
        return header->headerLabel()->text();
    }
    // The count header exists only while the top of the grid is in view and is filled as the
    // grid lays its section out again after a page lands: scroll up, as a person would, and wait.
    static bool headerShows(ClassroomVideoListScreen *screen, const QString &text)
    {
        screen->collectionView()->setContentOffset(QPointF(0, 0));
        return testsupport::waitFor([&] { return headerText(screen) == text; }, std::chrono::milliseconds(3000));
    }
    // The settings file as a restart reads it.
    static QStringList savedSearch()
    {
        // Reloading replaces what is in memory, so a change that did not reach the file is lost
        // here and the comparison that follows fails.
        SettingData::sharedSettingData().reloadFromFile();
        return olderStrings(SettingData::sharedSettingData().searchArray);
    }
    static QVariantList savedHistory()
    {
        SettingData::sharedSettingData().reloadFromFile();
        return SettingData::sharedSettingData().historyArray;
    }
    // Enters text as an input method would, by committing it to the field's editor, so Chinese
    // words need no key events. An empty text still gives the field the focus.
    static void type(platform::TextField *field, const QString &text)
    {
        field->becomeFirstResponder();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(field->editor(), &commit);
    }
    static void tapItem(platform::CollectionView *grid, int item)
    {
        // Item rectangles are in content coordinates and taps in those of the visible area, hence
        // the subtraction: with the grid scrolled by 200, a centre at y = 450 is tapped at y =
        // 250. The grid is not scrolled to the item.
        grid->tapAt(grid->rectForItem(platform::IndexPath{0, item}).center() - grid->contentOffset());
        testsupport::spin();
    }
    // What the HUD showed and when it went, oldest first.
    static std::string hudTrace()
    {
        QStringList told;
        for (const platform::UiTrace::Entry &entry : platform::UiTrace::shared().entries()) {
            if (entry.kind.startsWith(QLatin1String("hud.")))
                told << entry.kind + QLatin1Char(' ') + entry.text;
        }
        return told.join(QLatin1String(" | ")).toStdString();
    }
    // One fixed reply and the message it must lead to. `hud` is looked for right after a space in
    // hudTrace(), that is, at the start of an entry's text or of a word in it.
    struct ReplyCase {
        const char *name;
        QByteArray raw;
        int status;
        QString hud;
    };
    // Each case answered to a freshly opened screen: what the HUD says, and that nothing
    // spins, no header shows and the page count stays at 1.
    template <class Make, class Check>
    void runReplyCases(const QList<ReplyCase> &cases, Make make, Check check)
    {
        for (const ReplyCase &c : cases) {
            {
                // Set before the screen is pushed, because opening it starts the request. The
                // inner block releases the lock in time for the handler to take it.
                std::lock_guard lock(catalogue->mutex);
                catalogue->raw = c.raw;
                catalogue->rawStatus = c.status;
            }
            // Neighbouring cases can expect the same text, so the trace is emptied first;
            // otherwise the message of the case before would satisfy the wait below.
            platform::ProgressHUD::dismiss();
            platform::UiTrace::shared().clear();
            ClassroomVideoListScreen *screen = pushScreen(make());
            // Told at all, not still showing when looked at: a loaded machine can look only after
            // the HUD's time is up.
            EXPECT_TRUE(testsupport::waitFor([&] { return hudTrace().find(" " + c.hud.toStdString()) != std::string::npos; }))
                << c.name << ", calls " << videoCalls().size() << ", fetching " << screen->paging().isFetching()
                << ", HUDs " << hudTrace();
            // A failed ASSERT leaves this helper but not the test that called it, so the remaining
            // cases are skipped and the test goes on after the call.
            ASSERT_TRUE(settled(screen));
            EXPECT_EQ(headerText(screen), QString()) << c.name;
            EXPECT_EQ(screen->pageNumber(), 1) << c.name;
            EXPECT_FALSE(screen->refreshHeader()->isRefreshing()) << c.name;
            check(screen, c.name);
            // Takes the screen off again so that the next case opens on the same two-screen stack.
            nav->popViewController(false);
            testsupport::spin();
        }
    }
    // Waits for an alert, taps the button with this title and waits until no alert is left. The
    // chain stops at the first step that fails, so false can mean no alert, no such button or an
    // alert that stayed.
    static bool tapAlertButton(const QString &title)
    {
        return testsupport::waitFor([] { return !platform::AlertView::visibleAlerts().isEmpty(); })
            && platform::TouchSimulator::tapButton(title)
            && testsupport::waitFor([] { return platform::AlertView::visibleAlerts().isEmpty(); });
    }
};

// A new word goes to the front, while one already in the list is left where it is. Entering "数学",
// "电", "数学" gives "电", "数学": the third entry changes nothing.
TEST_F(OlderSquareTest, SearchHistoryKeepsEachWordOnceNewestFirstComparedExactly)
{
    struct Case {
        const char *name;
        QStringList entered;
        QStringList saved;
    } cases[] = {
        {"one word twice", {"数学", "数学"}, {"数学"}},
        {"a known word keeps its place", {"数学", "电", "数学"}, {"电", "数学"}},
        {"a new word goes first", {"数学", "电", "化学"}, {"化学", "电", "数学"}},
        {"blanks are a word, case is kept", {"  ", "unit", "Unit"}, {"Unit", "unit", "  "}},
    };
    for (const Case &c : cases) {
        // Starts from an empty list for each case, since the words would otherwise add up from
        // case to case.
        SettingData::sharedSettingData().upDateSearchArray({});
        for (const QString &word : c.entered)
            SearchHisstoryViewController::recordSearchWord(word);
        // Compared with the file after a reload, which shows that recordSearchWord saves without a
        // further call.
        EXPECT_EQ(savedSearch(), c.saved) << c.name;
    }
}

TEST_F(OlderSquareTest, HotWordIsRecordedAndSearchedWithTheClassroomFieldsAndTotalHeader)
{
    auto *page = pushScreen(new SearchHisstoryViewController);
    // The table has one row besides the words: 1 row with no words here, 3 rows with two words
    // further down.
    EXPECT_EQ(page->settingsTableView()->numberOfRows(0), 1);
    testsupport::screenshot(window.get(), QStringLiteral("older-search-page-empty"));
    QElapsedTimer clock;
    // Started before the tap, so that the 450 ms checked below span the whole time from the tap to
    // the request.
    clock.start();
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("数学")));
    // Already saved when the tap returns, before the service has answered.
    EXPECT_EQ(savedSearch(), QStringList{"数学"});
    auto *search = qobject_cast<SearchViewController *>(nav->topViewController());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->searchBar()->text(), QStringLiteral("数学"));
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_GE(clock.elapsed(), 450);
    ASSERT_TRUE(settled(search));
    const QJsonObject call = videoCalls().first();
    const QList<std::pair<const char *, const char *>> expected{
        {"Key_word", "数学"}, {"Limit", "8"}, {"Resource_type", "1"},
        {"Resource_species_id", "T11,T011;*T11,T012;*T11,T021;*T11,T028;*T11,T017;"},
        {"Aspect", "1"}, {"Res_defination", "1"}, {"Page_num", "1"}};
    // toString() gives an empty string for a JSON number, so this also checks that numbers such as
    // "Limit" and "Page_num" are sent as text.
    for (const auto &[key, value] : expected)
        EXPECT_EQ(call.value(QLatin1String(key)).toString(), QString::fromUtf8(value)) << key;
    EXPECT_EQ(search->collectionView()->numberOfItems(0), 8);
    // The 13 is the "Total" of page 1 (12 + 1), not the number of videos loaded so far, which is
    // 8.
    EXPECT_EQ(headerText(search), QStringLiteral("为您找到相关视频 13"));

    // Starts the footer's refresh directly, without scrolling to the end. Page 2 is appended: 8 +
    // 8 = 16 items.
    search->loadMoreFooter()->beginRefreshing();
    ASSERT_TRUE(waitForCalls(2));
    ASSERT_TRUE(settled(search));
    EXPECT_EQ(videoCalls().at(1).value(QStringLiteral("Page_num")).toString(), QStringLiteral("2"));
    EXPECT_EQ(search->collectionView()->numberOfItems(0), 16);
    // Stays at 13 although the reply for page 2 carries a "Total" of 14, so the count of the first
    // page is the one kept.
    EXPECT_TRUE(headerShows(search, QStringLiteral("为您找到相关视频 13"))) << headerText(search).toStdString();
    EXPECT_FALSE(search->loadMoreFooter()->isRefreshing());
    testsupport::screenshot(window.get(), QStringLiteral("older-keyword-search"));

    nav->popViewController(false);
    testsupport::spin();
    // The search page was below the result screen while the word was recorded, so coming back must
    // bring its list up to date.
    EXPECT_EQ(page->dataArray(), QStringList{"数学"});
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("化学")));
    EXPECT_EQ(savedSearch(), (QStringList{"化学", "数学"}));
    nav->popViewController(false);
    testsupport::spin();
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("数学")));
    // "数学" was known already: searching for it again opens the results but does not move it ahead
    // of "化学".
    EXPECT_EQ(savedSearch(), (QStringList{"化学", "数学"}));
    nav->popViewController(false);
    testsupport::spin();
    EXPECT_EQ(page->settingsTableView()->numberOfRows(0), 3);
    testsupport::screenshot(window.get(), QStringLiteral("older-search-page"));

    // The leading space belongs to the button's title and has to be part of the text that is
    // looked for.
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral(" 清空")));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("取消")));
    EXPECT_EQ(savedSearch(), (QStringList{"化学", "数学"}));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral(" 清空")));
    // The message is read before a button is tapped, so the alert must be waited for here and not
    // just inside tapAlertButton.
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::AlertView::visibleAlerts().isEmpty(); }));
    EXPECT_EQ(platform::AlertView::visibleAlerts().first()->message(), QStringLiteral("亲~是清空全部信息哦，您要继续吗？"));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("确定")));
    EXPECT_EQ(savedSearch(), QStringList{});
    EXPECT_EQ(page->settingsTableView()->numberOfRows(0), 1);
    // Nothing to clear: no dialog.
    page->clearPressed();
    testsupport::spin();
    EXPECT_TRUE(platform::AlertView::visibleAlerts().isEmpty());
}

TEST_F(OlderSquareTest, TypedKeywordIsRecordedAndAnEmptyOneSearchesNothing)
{
    auto *page = pushScreen(new SearchHisstoryViewController);
    type(page->searchBar()->textField(), QString());
    // Ending the edit with nothing typed must leave the search page on top; the words and the
    // stack are untouched when the real keyword follows.
    page->searchBar()->textField()->resignFirstResponder();
    testsupport::spin();
    EXPECT_EQ(nav->topViewController(), page);
    type(page->searchBar()->textField(), QStringLiteral("电"));
    EXPECT_TRUE(page->searchBar()->showsCancelButton());
    // The return key both records the word and opens the results, with the word handed over as the
    // search string.
    page->searchBar()->textField()->returnKeyPressed();
    testsupport::spin();
    EXPECT_EQ(savedSearch(), QStringList{"电"});
    auto *search = qobject_cast<SearchViewController *>(nav->topViewController());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->searchString(), QStringLiteral("电"));
}

TEST_F(OlderSquareTest, SearchFailuresAndEmptyResultsTellTheUserAndKeepTheKeyword)
{
    // Only a reply with an empty "res" array counts as a search without matches. An object without
    // "res", a bare array, broken JSON and an HTTP error get the request-failed message instead.
    runReplyCases(
        {
            {"html error page", "<html>busy</html>", 503, QStringLiteral("网络请求失败，请您重试")},
            {"not json", "garbage", 200, QStringLiteral("网络请求失败，请您重试")},
            {"empty object", "{}", 200, QStringLiteral("网络请求失败，请您重试")},
            {"an array", "[1]", 200, QStringLiteral("网络请求失败，请您重试")},
            {"no matches", "{\"res\":[]}", 200, QStringLiteral("亲~没有查询到与此关键字相关的数据！")},
        },
        [] {
            auto *search = new SearchViewController;
            // The keyword is set before the screen is pushed, since the search starts by itself
            // once the screen opens.
            search->setSearchString(QStringLiteral("科学"));
            return search;
        },
        [](ClassroomVideoListScreen *screen, const char *name) {
            // The cast holds because the lambda above creates exactly this type. The keyword must
            // still be in the bar so that the user can try again.
            EXPECT_EQ(static_cast<SearchViewController *>(screen)->searchBar()->text(), QStringLiteral("科学")) << name;
        });
}

TEST_F(OlderSquareTest, ClassroomListPagesRollsBackFailuresAndReloadsPageOneAlone)
{
    auto *list = new SquareMoreViewController;
    // Must come before the push: the first request, sent on opening, carries these species.
    list->setUpString(kOlderSpecies);
    QElapsedTimer clock;
    clock.start();
    pushScreen(list);
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_GE(clock.elapsed(), 450);
    ASSERT_TRUE(settled(list));
    const QJsonObject call = videoCalls().first();
    EXPECT_EQ(call.value(QStringLiteral("Resource_species_id")).toString(), kOlderSpecies);
    // Unlike the keyword search, which sends "8", this list leaves the page size to the service.
    EXPECT_FALSE(call.contains(QStringLiteral("Limit")));
    EXPECT_EQ(call.value(QStringLiteral("Page_num")).toString(), QStringLiteral("1"));
    EXPECT_EQ(headerText(list), QStringLiteral("为您找到相关视频 13"));
    testsupport::screenshot(window.get(), QStringLiteral("older-classroom-list"));

    // One request goes out per page, so the page number doubles as the number of requests to wait
    // for. The grid ends at 8 + 8 + 3 = 19 items.
    for (int page = 2; page <= 3; ++page) {
        list->loadMoreFooter()->beginRefreshing();
        ASSERT_TRUE(waitForCalls(page));
        ASSERT_TRUE(settled(list));
    }
    EXPECT_EQ(list->collectionView()->numberOfItems(0), 19);
    EXPECT_TRUE(headerShows(list, QStringLiteral("为您找到相关视频 13"))) << headerText(list).toStdString();

    // The service goes away: the error shows, the spinner stops, the page step is undone.
    const testsupport::HeldPort refusing;
    // Sends the next load to a port that refuses it. That attempt does not reach the fake service,
    // whose count stays at 3, so the retry below is its fourth request.
    qputenv("BRIGHTWICK_URL_RESOURCE", refusing.baseUrl().toUtf8());
    list->loadMoreFooter()->beginRefreshing();
    EXPECT_TRUE(waitForHud(QStringLiteral("亲~您的网络出现异常，请退出重试!")));
    ASSERT_TRUE(settled(list));
    EXPECT_FALSE(list->loadMoreFooter()->isRefreshing());
    // The load stepped from page 3 to 4 and back. Without the step back, the retry would ask for
    // page 5 and skip one.
    EXPECT_EQ(list->pageNumber(), 3);
    setServer("RESOURCE", first);
    list->loadMoreFooter()->beginRefreshing();
    ASSERT_TRUE(waitForCalls(4));
    EXPECT_EQ(videoCalls().at(3).value(QStringLiteral("Page_num")).toString(), QStringLiteral("4"));
    EXPECT_TRUE(waitForHud(QStringLiteral("亲~没有更多数据了!")));
    ASSERT_TRUE(settled(list));
    // An empty page takes the step back as well: page 4 had no videos, so the list still stands at
    // page 3.
    EXPECT_EQ(list->pageNumber(), 3);

    // Refreshing starts over: the fifth request asks for page 1, and its 8 videos replace the 19
    // shown before.
    list->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(waitForCalls(5));
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(videoCalls().at(4).value(QStringLiteral("Page_num")).toString(), QStringLiteral("1"));
    EXPECT_EQ(list->collectionView()->numberOfItems(0), 8);
    EXPECT_FALSE(list->refreshHeader()->isRefreshing());

    // A tap records the video once and plays it.
    tapItem(list->collectionView(), 1);
    auto *player = qobject_cast<VideoViewController *>(nav->topViewController());
    ASSERT_NE(player, nullptr);
    // Item 1 is the second video of page 1, which the fake service named "1-2".
    EXPECT_EQ(player->videoUrl(), QStringLiteral("http://127.0.0.1:9/v/1-2.mp4"));
    nav->popViewController(false);
    testsupport::spin();
    // Plays the same video a second time; the history must still hold a single entry after it.
    tapItem(list->collectionView(), 1);
    nav->popViewController(false);
    testsupport::spin();
    EXPECT_EQ(savedHistory().size(), 1);
}

TEST_F(OlderSquareTest, ClassroomListEmptyFirstPageShowsNoHeaderAndBadRepliesShowTheError)
{
    // Here an object with other members but no "res" counts as the end of the list, just like an
    // empty "res". An object with no members at all is treated as a network error, as are broken
    // JSON and an HTTP error. The shared checks cover this list, so the last lambda has nothing to
    // add.
    runReplyCases(
        {
            {"empty res", "{\"res\":[]}", 200, QStringLiteral("亲~没有更多数据了!")},
            {"no res", "{\"code\":1}", 200, QStringLiteral("亲~没有更多数据了!")},
            {"empty object", "{}", 200, QStringLiteral("亲~您的网络出现异常，请退出重试!")},
            {"not json", "<html>oops</html>", 200, QStringLiteral("亲~您的网络出现异常，请退出重试!")},
            {"server error", "<html>busy</html>", 500, QStringLiteral("亲~您的网络出现异常，请退出重试!")},
        },
        [] {
            auto *list = new SquareMoreViewController;
            list->setUpString(kOlderSpecies);
            return list;
        },
        [](ClassroomVideoListScreen *, const char *) {});
}

TEST_F(OlderSquareTest, HistoryGridPlaysDeletesInOrderAndClears)
{
    // Four shapes of entry: an address in "Res_address", one in "ResourceUrl" with an id, a name
    // with no address, and another plain "Res_address" to delete last.
    SettingData::sharedSettingData().upDateHistoryArray(
        {olderEntry(R"({"ResourceName":"甲","Res_address":"http://127.0.0.1:9/v/a.mp4","Res_length":"01:00","Browse_count":3})"),
         olderEntry(R"({"ResourceName":"乙","ResourceUrl":"http://127.0.0.1:9/v/b.mp4","ResourceId":"7"})"),
         olderEntry(R"({"ResourceName":"丙"})"),
         olderEntry(R"({"ResourceName":"丁","Res_address":"http://127.0.0.1:9/v/d.mp4"})")});
    // Read back from the file, so later comparisons are between values that have both gone through
    // saving and loading.
    const QVariantList stored = savedHistory();
    auto *grid = pushScreen(new SquareHistoryViewController);
    ASSERT_EQ(grid->squareCollectionView()->numberOfItems(0), 4);
    testsupport::screenshot(window.get(), QStringLiteral("older-history-grid"));

    // Outside edit mode: an entry plays its address, a resource entry its "ResourceUrl", and
    // one without either stays put; nothing is added.
    struct Play {
        int item;
        // Empty when the tap must not open a player.
        QString url;
    } plays[] = {{0, "http://127.0.0.1:9/v/a.mp4"}, {1, "http://127.0.0.1:9/v/b.mp4"}, {2, QString()}};
    for (const Play &p : plays) {
        tapItem(grid->squareCollectionView(), p.item);
        auto *player = qobject_cast<VideoViewController *>(nav->topViewController());
        if (p.url.isEmpty()) {
            EXPECT_EQ(nav->topViewController(), grid) << p.item;
            // No player was pushed in this case, so the pop at the end of the loop would remove
            // the grid itself.
            continue;
        }
        ASSERT_NE(player, nullptr) << p.item;
        EXPECT_EQ(player->videoUrl(), p.url);
        nav->popViewController(false);
        testsupport::spin();
    }
    // Playing from the history must neither add an entry nor change the order.
    EXPECT_EQ(savedHistory(), stored);

    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("编辑")));
    EXPECT_TRUE(grid->isEditing());
    EXPECT_TRUE(grid->clearButton()->isVisible());
    testsupport::screenshot(window.get(), QStringLiteral("older-history-grid-editing"));
    // In edit mode the same tap asks about deleting instead of playing; cancelling leaves the
    // saved list as it was.
    tapItem(grid->squareCollectionView(), 1);
    ASSERT_TRUE(tapAlertButton(QStringLiteral("取消")));
    EXPECT_EQ(savedHistory(), stored);
    tapItem(grid->squareCollectionView(), 1);
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::AlertView::visibleAlerts().isEmpty(); }));
    EXPECT_EQ(platform::AlertView::visibleAlerts().first()->message(), QStringLiteral("确定要删除吗？"));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("确认")));
    EXPECT_EQ(savedHistory(), (QVariantList{stored.at(0), stored.at(2), stored.at(3)}));
    // Positions have moved up after the first deletion: the list is now 甲, 丙, 丁, so item 2 is 丁,
    // which was stored.at(3).
    tapItem(grid->squareCollectionView(), 2);
    ASSERT_TRUE(tapAlertButton(QStringLiteral("确认")));
    EXPECT_EQ(savedHistory(), (QVariantList{stored.at(0), stored.at(2)}));
    EXPECT_EQ(grid->squareCollectionView()->numberOfItems(0), 2);

    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("清空")));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("确认")));
    EXPECT_EQ(savedHistory(), QVariantList{});
    EXPECT_EQ(grid->squareCollectionView()->numberOfItems(0), 0);
    // Clearing the list does not end edit mode; it takes this button, which also hides the clear
    // button.
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("完成")));
    EXPECT_FALSE(grid->isEditing());
    EXPECT_FALSE(grid->clearButton()->isVisible());
}

TEST_F(OlderSquareTest, BackButtonsReturnToTheSecondScreen)
{
    // Index 1 is the plain screen pushed in SetUp, on which both back actions have to land.
    platform::ViewController *second = nav->viewControllers().at(1);
    // With 0 the grid is the third screen and with 2 the fifth, so the way back is checked for one
    // step and for several.
    for (int deeper : {0, 2}) {
        for (int i = 0; i < deeper; ++i)
            pushScreen(new platform::ViewController);
        auto *grid = pushScreen(new SquareHistoryViewController);
        ClassroomVideoGrid::popToSecondScreen(*grid);
        testsupport::spin();
        EXPECT_EQ(nav->topViewController(), second) << deeper;
        // The grid's way back has already dropped the deeper screens, so this page sits directly
        // on the second screen in both rounds.
        auto *page = pushScreen(new SearchHisstoryViewController);
        page->popController();
        testsupport::spin();
        EXPECT_EQ(nav->topViewController(), second) << deeper;
    }
    // The grid as the second screen itself: a plain pop.
    nav->popToRootViewController(false);
    testsupport::spin();
    auto *grid = pushScreen(new SquareHistoryViewController);
    // The stack is now root and grid, so there is no other second screen to stop at and the root
    // alone must remain.
    ClassroomVideoGrid::popToSecondScreen(*grid);
    testsupport::spin();
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

// The count header of the keyword search is bold and has no marker before it; that of the
// classroom video list keeps the header's plain font and its marker. Both are 14 pt.
TEST_F(OlderSquareTest, TheCountHeaderIsBoldWithoutMarkerOnTheSearchAndPlainWithMarkerOnTheClassroomList)
{
    const struct {
        const char *name;
        // Opens the screen the way a user reaches it and returns it, or null when the tap or the
        // cast fails. The list's species are set before its push.
        std::function<ClassroomVideoListScreen *()> open;
        bool bold;
        bool marker;
    } cases[] = {
        {"keyword search",
         [this]() -> ClassroomVideoListScreen * {
             pushScreen(new SearchHisstoryViewController);
             if (!platform::TouchSimulator::tapButton(QStringLiteral("数学")))
                 return nullptr;
             return qobject_cast<SearchViewController *>(nav->topViewController());
         },
         true, false},
        {"classroom video list",
         [this]() -> ClassroomVideoListScreen * {
             auto *list = new SquareMoreViewController;
             list->setUpString(kOlderSpecies);
             return pushScreen(list);
         },
         false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ClassroomVideoListScreen *screen = c.open();
        ASSERT_NE(screen, nullptr);
        // Waits for the first page and scrolls to the top, without which there may be no header
        // view to inspect below.
        ASSERT_TRUE(headerShows(screen, QStringLiteral("为您找到相关视频 13"))) << headerText(screen).toStdString();
        auto *header = qobject_cast<SquareHeaderView *>(screen->collectionView()->headerViewForSection(0));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->headerLabel()->font(), c.bold ? platform::Font::boldSystem(14) : platform::Font::system(14));
        EXPECT_EQ(header->imageView()->isVisibleOnScreen(), c.marker);
        testsupport::screenshot(window.get(), QStringLiteral("older-count-header-%1").arg(c.bold ? "bold" : "plain"));
        nav->popToRootViewController(false);
        // Popping to the root also removed the second screen from SetUp, so a new one restores the
        // stack for the next case.
        nav->pushViewController(new platform::ViewController, false);
        testsupport::spin();
    }
}
