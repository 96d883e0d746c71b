/*
 * Loads articles page by page and shows them in reverse, the newest at the bottom, so a pull at
 * the top brings older ones. Each load goes through fetchFor, which lets one run at a time and
 * hands its callbacks a Fetch record of what was asked. A finished load updates m_dataArray,
 * rebuilds m_listArray from it and then reloads the table; a failed or cancelled one puts the page
 * number back. The list runs either as a screen of its own or embedded in the homepage, and
 * m_fromHomepage must be set before the view loads.
 */
#include "info/ArticleListViewController.h"

#include "core/foundation/BwkUIKit.h"
#include "core/foundation/DictionaryKit.h"
#include "core/foundation/StringKit.h"
#include "info/DetailInforViewController.h"
#include "info/InformationCell.h"
#include "info/QXGetLearningMethodRequest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <algorithm>

const QString ArticleListViewController::kInformationSelectNotification =
    QStringLiteral("Notification_For_Information_Select");
const QString ArticleListViewController::kNoMoreText = QStringLiteral("没有更多数据了");
const QString ArticleListViewController::kFetchFailedText = QStringLiteral("获取数据失败");
const QString ArticleListViewController::kNoArticlesText = QStringLiteral("网络请求失败，请您重试");

ArticleListViewController::ArticleListViewController(const ArticleListKind &kind, QObject *parent)
    : UniversalViewController(parent)
    , m_kind(kind)
{
}

ArticleListViewController::~ArticleListViewController() = default;

void ArticleListViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    // Built in both modes; an embedded list has no navigation bar to show it in.
    const QPointer<ArticleListViewController> screen(this);
    // Guarded, like the pull closures below, since the button may outlive the screen.
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [screen] {
        if (screen)
            screen->popList();
    }));
    if (!m_fromHomepage)
        initNavigationItem(m_kind.title);

    const QRectF screenBounds = platform::Screen::main().bounds();
    qreal height = screenBounds.height() - 64;
    if (m_fromHomepage)
        height -= kEmbeddedHeightLoss;
    m_table = new platform::TableView(QRectF(0, 0, screenBounds.width(), height), platform::TableView::Style::Plain);
    m_table->setDelegate(this);
    m_table->setDataSource(this);
    m_table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_table->setBackgroundColor(Qt::white);
    view()->addSubview(m_table);
    // Each closure names its own control, which is how refreshViewBeginRefreshing tells an older
    // page (header) from the first page (footer).
    m_header = new platform::RefreshHeader(m_table, [screen] {
        if (screen)
            screen->refreshViewBeginRefreshing(screen->m_header);
    });
    m_footer = new platform::LoadMoreFooter(m_table, [screen] {
        if (screen)
            screen->refreshViewBeginRefreshing(screen->m_footer);
    });

    m_dataArray.clear();
    m_listArray.clear();
    // Counts from zero while requests count from one: 0 here asks for page 1.
    m_pageNumber = 0;
    m_refreshState = RefreshFirstPage;
    // An embedded list gets no appearance calls: it fetches once, now.
    if (m_fromHomepage && m_dataArray.isEmpty() && m_listArray.isEmpty())
        getDataFromServer();
}

void ArticleListViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    // Coming back to a list that already has articles keeps them and its place; only an empty,
    // idle one loads again.
    if (m_fromHomepage || !m_listArray.isEmpty() || m_fetching)
        return;
    m_pageBeforePull = m_pageNumber;
    m_pageNumber = 0;
    m_refreshState = RefreshFirstPage;
    getDataFromServer();
}

void ArticleListViewController::viewWillDisappear(bool animated)
{
    // Only this list's fetch: the other screens' requests go on.
    if (!m_fromHomepage)
        TolvaneRequest::cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

void ArticleListViewController::popList()
{
    if (platform::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void ArticleListViewController::refreshViewBeginRefreshing(platform::RefreshControl *pullView)
{
    // One fetch at a time: a second one would append its page twice or out of order.
    if (m_fetching) {
        // The running fetch closes only the band it was started with, so a pull turned away here
        // has to be closed at once.
        if (pullView)
            pullView->endRefreshing();
        return;
    }
    // Taken before the number moves, so that a failure can restore it. With one page shown, a
    // header pull goes from 0 to 1 and asks for page 2; if that fails, the number returns to 0 and
    // the next pull asks for page 2 again.
    m_pageBeforePull = m_pageNumber;
    // A list that holds nothing (its first page failed or came empty) has no page to go on
    // from: whichever way it is pulled, it asks for page 1, the newest.
    if (pullView == m_header && !m_dataArray.isEmpty()) {
        m_pageNumber += 1;
        m_refreshState = RefreshNextPage;
    } else {
        m_pageNumber = 0;
        m_refreshState = RefreshFirstPage;
    }
    fetchFor(pullView);
}

void ArticleListViewController::getDataFromServer()
{
    // No pull started this load, so the band to close afterwards is chosen from the refresh state.
    fetchFor(pullViewOf(m_refreshState));
}

void ArticleListViewController::fetchFor(platform::RefreshControl *pullView)
{
    // Needed besides the check in refreshViewBeginRefreshing, because getDataFromServer comes here
    // without passing it.
    if (m_fetching)
        return;
    m_fetching = true;
    // A snapshot: the callbacks judge the result by what was asked, not by what the members hold
    // by then.
    const Fetch fetch{m_pageNumber + 1, m_refreshState, m_pageBeforePull, pullView};

    auto request = QXGetLearningMethodRequest::initRequest();
    request->sortType = m_kind.sortType;
    request->pageSize = m_kind.pageSize;
    request->pageNum = fetch.page;
    // The owner is what lets viewWillDisappear cancel this list's requests alone.
    request->setOwner(this);
    const QPointer<ArticleListViewController> screen(this);
    request->setFinishBlock([screen, fetch](TolvaneRequest &r) {
        if (screen)
            screen->fetchFinished(fetch, static_cast<QXGetLearningMethodRequest &>(r).learningMethodArr);
    });
    request->setFailedBlock([screen, fetch](TolvaneRequest &r) {
        if (!screen)
            return;
        platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, StringKit::isEmpty(r.ResultMsg()) ? kFetchFailedText : r.ResultMsg());
        screen->fetchEndedWithoutArticles(fetch);
    });
    // A cancelled fetch must clear m_fetching too; left set, it would turn away each later pull
    // and keep viewWillAppear from loading.
    request->setCancelBlock([screen, fetch](TolvaneRequest &) {
        if (screen)
            screen->fetchEndedWithoutArticles(fetch);
    });
    request->startRun();
}

void ArticleListViewController::fetchFinished(const Fetch &fetch, const std::optional<QList<QVariantMap>> &articles)
{
    platform::ProgressHUD::dismissBusy();
    // No list at all counts as a failure and leaves the shown articles alone, whereas an empty
    // list is a valid answer.
    if (!articles) {
        platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, kNoArticlesText);
        fetchEndedWithoutArticles(fetch);
        return;
    }
    m_fetching = false;
    if (fetch.refresh == RefreshFirstPage) {
        // Replaces everything, older pages included, even when the new first page is empty.
        m_dataArray = *articles;
    } else if (!articles->isEmpty()) {
        m_dataArray += *articles;
    } else {
        // The empty page is not counted: from 1 the pull went to 2 and asked for page 3, and back
        // at 1 the next pull asks for page 3 again.
        m_pageNumber = fetch.pageBefore;
        platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Success, kNoMoreText);
    }
    // m_dataArray keeps the order of arrival so that pages can be appended. Page 1 with A, B and
    // page 2 with C, D make A, B, C, D, shown as D, C, B, A: the older page lands above the rows
    // already there.
    m_listArray = m_dataArray;
    std::reverse(m_listArray.begin(), m_listArray.end());
    platform::Dispatch::main(this, [this, fetch] { doneWithView(fetch); });
}

void ArticleListViewController::fetchEndedWithoutArticles(const Fetch &fetch)
{
    m_fetching = false;
    m_pageNumber = fetch.pageBefore;
    if (fetch.pullView)
        fetch.pullView->endRefreshing();
}

platform::RefreshControl *ArticleListViewController::pullViewOf(RefreshState refresh) const
{
    // The header stands for older pages because they are added at the top; the footer stands for
    // the first page, whose newest article is at the bottom.
    if (refresh == RefreshNextPage)
        return m_header;
    return m_footer;
}

void ArticleListViewController::doneWithView(const Fetch &fetch)
{
    if (!m_table)
        return;
    m_table->reloadData();
    // The band closes first: its slide back would cut short the scroll to the newest row,
    // leaving the list at its oldest article after a pull down. Whenever the list is back on
    // its first page (a first page, or an older page that brought nothing while only the
    // first was shown) it rests on its newest article, whichever pull brought it there.
    if (fetch.pullView)
        fetch.pullView->endRefreshing();
    if (m_pageNumber == 0)
        scrollToBottomAnimated(true);
}

void ArticleListViewController::scrollToBottomAnimated(bool animated)
{
    const int rows = m_table ? m_table->numberOfRows(0) : 0;
    // An empty table has no last row; without the check the index would be -1.
    if (rows > 0)
        m_table->scrollToRow(platform::IndexPath{0, rows - 1}, platform::TableView::ScrollPosition::Bottom, animated);
}

int ArticleListViewController::numberOfRows(platform::TableView &, int)
{
    return int(m_listArray.size());
}

platform::TableViewCell *ArticleListViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    auto *cell = qobject_cast<InformationCell *>(table.dequeueReusableCell(InformationCell::kIdentifier));
    if (!cell)
        cell = new InformationCell;
    cell->setArticle(m_listArray.value(path.row));
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    return cell;
}

std::optional<qreal> ArticleListViewController::heightForRow(platform::TableView &, const platform::IndexPath &)
{
    return InformationCell::kHeight;
}

void ArticleListViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    // at() below asserts on an index outside the list, so a row that no longer exists is ignored.
    if (path.row < 0 || path.row >= m_listArray.size())
        return;
    const QVariantMap article = m_listArray.at(path.row);
    // An embedded list opens nothing itself: it reports the article to the delegate and by
    // notification. A list of its own pushes the detail screen, giving it and the delegate
    // separate copies, so a change made by one does not reach the other.
    if (m_fromHomepage) {
        tellDelegate(article);
        platform::NotificationCenter::defaultCenter().post(kInformationSelectNotification, this,
                                                                       {{QStringLiteral("article"), article}});
    } else {
        auto *detail = new DetailInforViewController;
        detail->setDataDict(DictionaryKit::mutableDeepCopy(article));
        tellDelegate(DictionaryKit::mutableDeepCopy(article));
        BwkUIKit::pushViewController(this, detail);
    }
    table.deselectRow(path, true);
}
