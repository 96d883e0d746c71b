/*
 * Shows a query's resources as a video grid or an audio table and keeps the items, the paging and
 * one running request in step. Loads and accepted pulls lead to getSquareListDataToSeivce, which
 * remembers what the list asked for; the reply changes the items only if its request is still the
 * running one and the question is still the same. Finished, failed and cancelled fetches go
 * through SquareResourcePaging and then doneWithView, which reloads the list and stops the refresh
 * control concerned. Opening an item writes the play history first.
 */
#include "square/SquareVedioRootViewController.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "media/video/VideoViewController.h"
#include "platform/ui/NavigationController.h"
#include "square/AudioTableViewCell.h"
#include "square/AudioWebViewController.h"
#include "square/ResourceServiceRequest.h"
#include "square/SquarePlayHistory.h"
#include "square/StudySourceCell.h"
#include "widgets/CustomButton.h"

SquareVedioRootViewController::SquareVedioRootViewController(const ZGColumnModel &columnModel, QObject *parent)
    : UniversalViewController(parent)
    , m_columnModel(columnModel)
{
}

SquareVedioRootViewController::~SquareVedioRootViewController()
{
    // Dropped by a reload while its fetch runs: the reply must find nobody, and the
    // cancellation must not reload lists that are going away.
    m_paging.reset();
    // The page pointer in the request's blocks is still set at this point; it is the paging reset
    // above that makes them see no running fetch and do nothing.
    TolvaneRequest::cancelAllOwnedBy(this);
}

void SquareVedioRootViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    // Any type other than "1", an empty one included, gives the audio table.
    m_isVedio = m_columnModel.type == QLatin1String("1");
    m_paging.reset();
    m_vedioArray.clear();
    refreshConfigViews();
    getSquareListDataToSeivce();
}

QRectF SquareVedioRootViewController::listFrame() const
{
    const QRectF screen = platform::Screen::main().bounds();
    return QRectF(0, 0, screen.width(), screen.height() - 108);
}

void SquareVedioRootViewController::registerGridCell(platform::CollectionView &grid)
{
    // cellForItem dequeues with this same identifier, so the two have to change together.
    grid.registerCell(StudySourceCell::kReuseIdentifier, [] { return StudySourceCell::fromLayout(); });
}

// Builds the view of the current kind only and hangs a new header and footer on it. An earlier
// list is not removed here, so a rebuild needs dropListViews first.
void SquareVedioRootViewController::refreshConfigViews()
{
    const QRectF frame = listFrame();
    platform::ListScrollView *list = nullptr;
    if (m_isVedio) {
        m_grid = new platform::CollectionView(frame);
        m_grid->setBackgroundColor(platform::Color::clear());
        // An empty band above the items: no header view is given for it.
        m_grid->layout().headerReferenceSize = QSizeF(0, 18);
        m_grid->layout().itemSize = gridItemSize();
        m_grid->layout().sectionInset = QMarginsF(10, 10, 10, 10);
        registerGridCell(*m_grid);
        m_grid->setDataSource(this);
        m_grid->setDelegate(this);
        list = m_grid;
    } else {
        m_table = new platform::TableView(frame, platform::TableView::Style::Plain);
        m_table->setBackgroundColor(platform::Color::clear());
        m_table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
        m_table->setRowHeight(60);
        m_table->setDataSource(this);
        m_table->setDelegate(this);
        list = m_table;
    }
    view()->addSubview(list);
    const QPointer<SquareVedioRootViewController> page(this);
    // Each control's callback passes that control on, which is how refreshViewBeginRefreshing
    // tells a load-more from a refresh.
    m_header = new platform::RefreshHeader(list, [page] {
        if (page)
            page->refreshViewBeginRefreshing(page->m_header);
    });
    m_footer = new platform::LoadMoreFooter(list, [page] {
        if (page)
            page->refreshViewBeginRefreshing(page->m_footer);
    });
}

void SquareVedioRootViewController::msContentViewViewAtIndexWillAppear(ZovMSContentView &, int)
{
    getSquareListDataToSeivce();
}

void SquareVedioRootViewController::refreshViewBeginRefreshing(platform::RefreshControl *view)
{
    // A control that is not the footer counts as the header and so asks for page 1.
    const auto from = view == m_footer ? SquareResourcePaging::Footer : SquareResourcePaging::Header;
    // One fetch at a time: a second reply would add its page twice or out of order.
    if (!m_paging.beginPull(from, m_vedioArray.isEmpty())) {
        // A refused pull gets no reply of its own, so its control is stopped here.
        if (view)
            view->endRefreshing();
        return;
    }
    getSquareListDataToSeivce();
}

SquareVedioRootViewController::FetchKey SquareVedioRootViewController::currentFetchKey() const
{
    // The page belongs to the key because finish chooses between replacing and appending by the
    // paging's own number: a page 2 reply arriving after a return to page 1 would otherwise
    // replace the whole list.
    return FetchKey{fetchQuery(), m_isVedio, m_paging.pageNumber()};
}

std::shared_ptr<ResourceServiceRequest> SquareVedioRootViewController::listRequest(const FetchKey &key) const
{
    return ResourceServiceRequest::resourcesByAgeGroup(m_columnModel.ResourceSpeciesId, key.query,
                                                       key.isVedio ? QStringLiteral("MP4|SWF") : QStringLiteral("MP3"),
                                                       key.page);
}

// Requests the page the paging stands on; the step to the next page is beginPull's work. A caller
// that changes the query while a fetch runs has to call restartList first, or this returns without
// sending anything.
void SquareVedioRootViewController::getSquareListDataToSeivce()
{
    if (m_paging.isFetching())
        return;
    const FetchKey key = currentFetchKey();
    std::shared_ptr<ResourceServiceRequest> request = listRequest(key);
    request->setOwner(this);
    const QPointer<SquareVedioRootViewController> page(this);
    // Only the running fetch may touch the list, and only while the list still asks for
    // what it fetched; otherwise its reply is dropped and it ends as a cancelled one.
    const auto running = [page](TolvaneRequest &r) {
        // Compared by address with the request in m_fetch, so a late block of a request that has
        // since been replaced matches nothing and is ignored.
        return page && page->m_paging.isFetching()
            && static_cast<TolvaneRequest *>(page->m_fetch.lock().get()) == &r;
    };
    // Compares the key copied at sending with one built at the time of the reply. It uses page
    // unchecked, so it may be called only after running has returned true.
    const auto current = [page, key] { return page->currentFetchKey() == key; };
    request->setFinishBlock([page, running, current](TolvaneRequest &r) {
        if (!running(r))
            return;
        if (current())
            page->getTypeRequstFinished(static_cast<ResourceServiceRequest &>(r).result());
        else
            page->requestCancelled();
    });
    request->setFailedBlock([page, running, current](TolvaneRequest &r) {
        if (!running(r))
            return;
        // A failure of an outdated fetch ends quietly, without the error message.
        if (current())
            page->requestFailed();
        else
            page->requestCancelled();
    });
    request->setCancelBlock([page, running](TolvaneRequest &r) {
        if (running(r))
            page->requestCancelled();
    });
    // Both the pointer and the flag are set before the start because running tests both: a request
    // that ended inside startRun would otherwise be ignored, and the flag set afterwards would
    // block later fetches.
    m_fetch = request;
    m_paging.fetchStarted();
    request->startRun();
}

void SquareVedioRootViewController::cancelRunningFetch()
{
    // The pointer is cleared only after the cancel, so a cancel block run by this call is still
    // recognised as the running fetch's and can finish the paging.
    if (auto running = m_fetch.lock())
        running->cancel();
    m_fetch.reset();
}

// Meant to be called between restartList and refreshConfigViews, when the old fetch has been
// cancelled and the items are empty.
void SquareVedioRootViewController::dropListViews()
{
    for (platform::View *old : {static_cast<platform::View *>(m_grid.data()), static_cast<platform::View *>(m_table.data())}) {
        if (old) {
            old->removeFromSuperview();
            delete old;
        }
    }
}

// Empties the list on screen without starting a fetch; the caller sends the next one. Cancelling
// comes first because the cancel block may still step the page back and reload, and the reset then
// puts the paging at page 1 whatever that left.
void SquareVedioRootViewController::restartList()
{
    cancelRunningFetch();
    m_paging.reset();
    m_vedioArray.clear();
    reloadList();
    // Both controls are stopped, since doneWithView stops only the one refreshState names and the
    // reset has just set that to Header.
    for (platform::RefreshControl *control : {static_cast<platform::RefreshControl *>(m_header.data()),
                                              static_cast<platform::RefreshControl *>(m_footer.data())}) {
        if (control)
            control->endRefreshing();
    }
}

void SquareVedioRootViewController::requestCancelled()
{
    // A load-more that had stepped from 2 to 3 goes back to 2; the items already shown stay.
    m_paging.fail();
    doneWithView();
}

void SquareVedioRootViewController::getTypeRequstFinished(const QVariant &reply)
{
    switch (m_paging.finish(m_vedioArray, ResourceServiceRequest::resourceList(reply))) {
    case SquareResourcePaging::Outcome::EmptyFirstPage:
        doneWithView();
        platform::ProgressHUD::showSuccess(emptyFirstPageText());
        break;
    case SquareResourcePaging::Outcome::NoMorePages:
        doneWithView();
        platform::ProgressHUD::showSuccess(SquareResourcePaging::kNoMoreText);
        break;
    // finish has already changed m_vedioArray, so only the reload and the end of the refresh
    // remain.
    case SquareResourcePaging::Outcome::Replaced:
    case SquareResourcePaging::Outcome::Appended:
        doneWithView();
        break;
    }
}

void SquareVedioRootViewController::requestFailed()
{
    platform::ProgressHUD::showError(SquareResourcePaging::kFailedText);
    m_paging.fail();
    doneWithView();
}

void SquareVedioRootViewController::doneWithView()
{
    reloadList();
    // finish and fail leave refreshState alone, so it still names the side that asked. A fetch on
    // load counts as the header's, though nobody pulled it.
    if (platform::RefreshControl *control = m_paging.refreshState() == SquareResourcePaging::Footer
            ? static_cast<platform::RefreshControl *>(m_footer.data())
            : static_cast<platform::RefreshControl *>(m_header.data()))
        control->endRefreshing();
}

void SquareVedioRootViewController::reloadList()
{
    // Either view may be missing, and both are until refreshConfigViews has run, so each is
    // tested.
    if (m_grid)
        m_grid->reloadData();
    if (m_table)
        m_table->reloadData();
}

int SquareVedioRootViewController::numberOfItems(platform::CollectionView &, int)
{
    return int(m_vedioArray.size());
}

platform::CollectionViewCell *SquareVedioRootViewController::cellForItem(platform::CollectionView &view,
                                                                         const platform::IndexPath &path)
{
    platform::CollectionViewCell *cell = view.dequeueReusableCell(StudySourceCell::kReuseIdentifier, path);
    // value() gives a default item for an index past the end, so an outdated path shows an empty
    // resource where at() would be invalid.
    if (auto *study = qobject_cast<StudySourceCell *>(cell))
        study->showResource(m_vedioArray.value(path.item()));
    return cell;
}

void SquareVedioRootViewController::didSelectItem(platform::CollectionView &, const platform::IndexPath &path)
{
    if (path.item() < 0 || path.item() >= m_vedioArray.size())
        return;
    // Written before the opening, so the entry is added even when squareSelectItemWithDictionary
    // finds no navigation controller; openAudioAt, by contrast, returns before writing in that
    // case.
    addSquareHistoryAt(path.item());
    squareSelectItemWithDictionary(m_vedioArray.at(path.item()));
}

void SquareVedioRootViewController::squareSelectItemWithDictionary(const SquareResourceItem &item)
{
    platform::NavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *player = new VideoViewController;
    player->setTitleString(item.resourceName());
    player->setVideoUrl(item.resourceUrl());
    nav->pushViewController(player, true);
}

int SquareVedioRootViewController::numberOfRows(platform::TableView &, int)
{
    return int(m_vedioArray.size());
}

platform::TableViewCell *SquareVedioRootViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    AudioTableViewCell *cell = AudioTableViewCell::discoveryCellWithTableView(&table);
    // The table still gets a cell, a plain one, when no audio cell could be made.
    if (!cell)
        return new platform::TableViewCell(platform::TableViewCell::Style::Default, AudioTableViewCell::kReuseIdentifier);
    const QPointer<SquareVedioRootViewController> page(this);
    cell->showResource(m_vedioArray.value(path.row), path, [page](CustomButton *sender) {
        if (page)
            page->cellPlayButtonAction(sender);
    });
    return cell;
}

void SquareVedioRootViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    table.deselectRow(path, true);
    openAudioAt(path.row);
}

void SquareVedioRootViewController::cellPlayButtonAction(CustomButton *sender)
{
    if (sender)
        openAudioAt(sender->indexPath().row);
}

// The common path of a row tap and a play button tap, so both check the index and write the
// history alike.
void SquareVedioRootViewController::openAudioAt(int index)
{
    platform::NavigationController *nav = navigationController();
    if (index < 0 || index >= m_vedioArray.size() || !nav)
        return;
    addSquareHistoryAt(index);
    // A reference into the list, valid only while m_vedioArray is unchanged; its last use comes
    // before the push.
    const SquareResourceItem &item = m_vedioArray.at(index);
    auto *page = new AudioWebViewController;
    page->setPageTitle(item.resourceName());
    page->setUrl(AudioWebViewController::urlForResource(item.resourceUrl()));
    nav->pushViewController(page, true);
}

void SquareVedioRootViewController::addSquareHistoryAt(int index)
{
    if (index < 0 || index >= m_vedioArray.size())
        return;
    // The result is ignored: a resource already in the history adds no second entry, and it opens
    // all the same.
    SquarePlayHistory::addResourceEntry(m_vedioArray.at(index).dictionary());
}
