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
#include "square/ResourceServiceRequest.h"
#include "square/SquarePlayHistory.h"
#include "widgets/CustomButton.h"

const QString SquareVedioRootViewController::kGridCellIdentifier = QStringLiteral("StudySourceCell");
const QString SquareVedioRootViewController::kAudioRowIdentifier = QStringLiteral("discoveryCell");

namespace {

// Parts of a grid item, found by tag when the item is filled.
enum SquareVedioItemTag { kSquareVedioPictureTag = 1, kSquareVedioDurationTag, kSquareVedioNameTag, kSquareVedioCountTag };

platform::CollectionViewCell *squareVedioGridItem()
{
    auto *cell = new platform::CollectionViewCell(QRectF(0, 0, 145, 140));
    cell->setBackgroundColor(Qt::white);
    cell->setCornerRadius(4);
    platform::View *content = cell->contentView();
    auto *picture = new platform::ImageView(QRectF(0, 0, 145, 90));
    picture->setContentMode(platform::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    picture->setBackgroundColor(platform::Color::rgb(232, 240, 226));
    picture->setTag(kSquareVedioPictureTag);
    content->addSubview(picture);
    auto *duration = new platform::Label(QRectF(0, 70, 145, 20));
    duration->setBackgroundColor(platform::Color::white(0, 0.45));
    duration->setTextColor(Qt::white);
    duration->setFont(platform::Font::system(11));
    duration->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    duration->setTag(kSquareVedioDurationTag);
    content->addSubview(duration);
    auto *name = new platform::Label(QRectF(6, 94, 133, 22));
    name->setFont(platform::Font::system(13));
    name->setTextColor(platform::Color::rgb(51, 51, 51));
    name->setTag(kSquareVedioNameTag);
    content->addSubview(name);
    auto *count = new platform::Label(QRectF(6, 116, 133, 18));
    count->setFont(platform::Font::system(11));
    count->setTextColor(platform::Color::rgb(136, 136, 136));
    count->setTag(kSquareVedioCountTag);
    content->addSubview(count);
    return cell;
}

} // namespace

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
    TolvaneRequest::cancelAllOwnedBy(this);
}

void SquareVedioRootViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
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
    grid.registerCell(kGridCellIdentifier, &squareVedioGridItem);
}

void SquareVedioRootViewController::refreshConfigViews()
{
    const QRectF frame = listFrame();
    platform::ListScrollView *list = nullptr;
    if (m_isVedio) {
        m_grid = new platform::CollectionView(frame);
        m_grid->setBackgroundColor(platform::Color::clear());
        // An empty band above the items: no header view is given for it.
        m_grid->layout().headerReferenceSize = QSizeF(0, 18);
        m_grid->layout().itemSize = QSizeF(145, 140);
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
    const auto from = view == m_footer ? SquareResourcePaging::Footer : SquareResourcePaging::Header;
    // One fetch at a time: a second reply would add its page twice or out of order.
    if (!m_paging.beginPull(from)) {
        if (view)
            view->endRefreshing();
        return;
    }
    getSquareListDataToSeivce();
}

SquareVedioRootViewController::FetchKey SquareVedioRootViewController::currentFetchKey() const
{
    return FetchKey{m_columnModel.gradeId, m_isVedio, m_paging.pageNumber()};
}

void SquareVedioRootViewController::getSquareListDataToSeivce()
{
    if (m_paging.isFetching())
        return;
    const FetchKey key = currentFetchKey();
    auto request = ResourceServiceRequest::resourcesByAgeGroup(
        m_columnModel.ResourceSpeciesId, key.gradeId,
        key.isVedio ? QStringLiteral("MP4|SWF") : QStringLiteral("MP3"), key.page);
    request->setOwner(this);
    const QPointer<SquareVedioRootViewController> page(this);
    // Only the reply of the running fetch for what the list shows now may touch it.
    const auto current = [page, key] { return page && page->m_paging.isFetching() && page->currentFetchKey() == key; };
    request->setFinishBlock([page, current](TolvaneRequest &r) {
        if (current())
            page->getTypeRequstFinished(static_cast<ResourceServiceRequest &>(r).result());
    });
    request->setFailedBlock([page, current](TolvaneRequest &) {
        if (current())
            page->requestFailed();
    });
    request->setCancelBlock([page, current](TolvaneRequest &) {
        if (current())
            page->requestCancelled();
    });
    m_fetch = request;
    m_paging.fetchStarted();
    request->startRun();
}

void SquareVedioRootViewController::restartList()
{
    if (auto running = m_fetch.lock())
        running->cancel();
    m_fetch.reset();
    m_paging.reset();
    m_vedioArray.clear();
    reloadList();
    for (platform::RefreshControl *control : {static_cast<platform::RefreshControl *>(m_header.data()),
                                              static_cast<platform::RefreshControl *>(m_footer.data())}) {
        if (control)
            control->endRefreshing();
    }
}

void SquareVedioRootViewController::requestCancelled()
{
    m_paging.fail();
    doneWithView();
}

void SquareVedioRootViewController::getTypeRequstFinished(const QVariant &reply)
{
    switch (m_paging.finish(m_vedioArray, ResourceServiceRequest::resourceList(reply))) {
    case SquareResourcePaging::Outcome::EmptyFirstPage:
        doneWithView();
        platform::ProgressHUD::showSuccess(SquareResourcePaging::kEmptyFirstPageText);
        break;
    case SquareResourcePaging::Outcome::NoMorePages:
        doneWithView();
        platform::ProgressHUD::showSuccess(SquareResourcePaging::kNoMoreText);
        break;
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
    if (platform::RefreshControl *control = m_paging.refreshState() == SquareResourcePaging::Footer
            ? static_cast<platform::RefreshControl *>(m_footer.data())
            : static_cast<platform::RefreshControl *>(m_header.data()))
        control->endRefreshing();
}

void SquareVedioRootViewController::reloadList()
{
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
    platform::CollectionViewCell *cell = view.dequeueReusableCell(kGridCellIdentifier, path);
    const SquareResourceItem item = m_vedioArray.value(path.item());
    if (auto *duration = qobject_cast<platform::Label *>(cell->viewWithTag(kSquareVedioDurationTag)))
        duration->setText(item.duration());
    if (auto *name = qobject_cast<platform::Label *>(cell->viewWithTag(kSquareVedioNameTag)))
        name->setText(item.resourceName());
    if (auto *count = qobject_cast<platform::Label *>(cell->viewWithTag(kSquareVedioCountTag)))
        count->setText(QStringLiteral("播放:%1").arg(item.browseCount()));
    if (auto *picture = qobject_cast<platform::ImageView *>(cell->viewWithTag(kSquareVedioPictureTag)))
        platform::ImageLoader::shared().setImage(picture, QUrl(item.resourceIcon()));
    return cell;
}

void SquareVedioRootViewController::didSelectItem(platform::CollectionView &, const platform::IndexPath &path)
{
    if (path.item() < 0 || path.item() >= m_vedioArray.size())
        return;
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
    platform::TableViewCell *cell = table.dequeueReusableCell(kAudioRowIdentifier);
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCell::Style::Subtitle, kAudioRowIdentifier);
        cell->setBackgroundColor(platform::Color::clear());
        auto *play = new CustomButton(QRectF(0, 0, 40, 40));
        play->setCornerRadius(20);
        play->setClipsToBounds(true);
        play->setBackgroundColor(platform::Color::rgb(98, 203, 43));
        play->setTitle(QStringLiteral("▶"));
        play->setTitleColor(Qt::white);
        const QPointer<SquareVedioRootViewController> page(this);
        play->addTarget(platform::Control::Event::TouchUpInside, [page](platform::Control *sender) {
            if (page)
                page->cellPlayButtonAction(qobject_cast<CustomButton *>(sender));
        });
        cell->setAccessoryView(play);
    }
    const SquareResourceItem item = m_vedioArray.value(path.row);
    cell->textLabel()->setText(item.resourceName());
    cell->detailTextLabel()->setText(QStringLiteral("播放:%1").arg(item.browseCount()));
    if (auto *play = qobject_cast<CustomButton *>(cell->accessoryView()))
        play->setIndexPath(path);
    return cell;
}

void SquareVedioRootViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    table.deselectRow(path, true);
    addSquareHistoryAt(path.row);
}

void SquareVedioRootViewController::cellPlayButtonAction(CustomButton *sender)
{
    if (sender)
        addSquareHistoryAt(sender->indexPath().row);
}

void SquareVedioRootViewController::addSquareHistoryAt(int index)
{
    if (index < 0 || index >= m_vedioArray.size())
        return;
    SquarePlayHistory::addResourceEntry(m_vedioArray.at(index).dictionary());
}
