/*
 * Loads a week of dishes and keeps the weekday strip, the day pages and the chosen day in step. A
 * fetch sends the week ID; its reply supplies the day records, which are split into one dish list
 * per day, and that list decides whether a page shows its grid or its placeholder. A grid asks
 * this class for its cells, and the day is found from the grid's position among the pages. Class,
 * child and week notifications start a new fetch, and a generation counter drops replies to
 * earlier ones.
 */
#include "info/CooKBookViewController.h"

#include "core/AccountFormKit.h"
#include "core/AppNotifications.h"
#include "core/foundation/BwkUIKit.h"
#include "info/CookbookService.h"
#include "info/CookBookSearchViewController.h"
#include "info/CookbookCell.h"
#include "info/CookbookDayRecord.h"
#include "info/CookbookDishRecord.h"
#include "info/CookbookWeekday.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace {

const QString cookbookOperation = QStringLiteral("weekRecipe");
// The strip stands at this offset while a day from Friday on is chosen.
constexpr qreal cookbookLateWeekStripOffset = 128;
// Day indexes count from Monday as 0, so 4 is Friday.
constexpr int cookbookFirstLateDay = 4;
// After a swipe towards later days past the fourth page, the chosen tab stands this far in.
constexpr qreal cookbookLeftSwipeTabShift = 256;
// The status bar, the navigation bar and the strip above the pager.
constexpr qreal cookbookPagerTop = 108;

} // namespace

CooKBookViewController::CooKBookViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

CooKBookViewController::~CooKBookViewController()
{
    removeObservers();
}

void CooKBookViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    // Removing first keeps one registration per notification; a doubled one would start two
    // fetches for one switch.
    removeObservers();
    addObservers();
    initLeftNavigationBarButton();
    initRightNavigationBarButton();
    initNavigationItem(QStringLiteral("每周食谱"));
    view()->setBackgroundColor(platform::Color::rgb(236, 246, 245));

    m_listArray.clear();
    // Seven empty lists exist before the first reply, so a tab tap during loading can read any day
    // and finds it without dishes.
    m_foodArrays = QList<QVariantList>(CookbookWeekday::kDayCount);
    m_weekIdString = QString();
    // Must be set before initSubviews(), which places the strip and the pager from it.
    m_weekday = CookbookWeekday::todayIndex();
    initSubviews();
    getDataFromServer();
}

void CooKBookViewController::addObservers()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    // The callbacks hold a guarded pointer, which turns null when the screen is destroyed, so a
    // late call does nothing.
    const QPointer<CooKBookViewController> screen(this);
    center.addObserver(this, AppNotifications::TeacherClassSwitched, [screen](const platform::Notification &) {
        if (screen)
            screen->classesSwitch();
    });
    center.addObserver(this, AppNotifications::ParentsBabySwitched, [screen](const platform::Notification &) {
        if (screen)
            screen->babiesSwitch();
    });
    center.addObserver(this, AppNotifications::WeekChanged, [screen](const platform::Notification &notification) {
        if (screen)
            screen->weekChanged(notification);
    });
}

void CooKBookViewController::removeObservers()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this, AppNotifications::TeacherClassSwitched);
    center.removeObserver(this, AppNotifications::ParentsBabySwitched);
    center.removeObserver(this, AppNotifications::WeekChanged);
}

void CooKBookViewController::initLeftNavigationBarButton()
{
    const QPointer<CooKBookViewController> screen(this);
    navigationItem()->setLeftBarButtonItem(AccountFormKit::backItem([screen] {
        if (screen)
            screen->popController();
    }));
}

void CooKBookViewController::initRightNavigationBarButton()
{
    auto *search = new platform::Button(QRectF(5, 0, 44, 44));
    search->setBackgroundImage(platform::Image::named(QStringLiteral("search.png")));
    search->setTitleColor(Qt::white);
    const QPointer<CooKBookViewController> screen(this);
    search->addTarget(platform::Control::Event::TouchUpInside, [screen](platform::Control *) {
        if (screen)
            screen->searchButtonAction();
    });
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(search));
}

void CooKBookViewController::initSubviews()
{
    const QRectF screen = platform::Screen::main().bounds();
    m_topScrollView = new TopScrollView(QRectF(0, 0, screen.width(), TopScrollView::kHeight));
    m_topScrollView->setBackgroundColor(Qt::transparent);
    m_topScrollView->setDelegate(this);
    if (m_weekday >= cookbookFirstLateDay)
        m_topScrollView->setContentOffset(QPointF(cookbookLateWeekStripOffset, 0), true);
    view()->addSubview(m_topScrollView);

    m_rootScrollView = new RootScrollView(
        QRectF(0, TopScrollView::kHeight, screen.width(), screen.height() - cookbookPagerTop));
    m_rootScrollView->setBackgroundColor(Qt::transparent);
    m_rootScrollView->setrsDelegate(this);
    // The page offset is the day index times the page width: Wednesday, index 2, stands two page
    // widths in.
    m_rootScrollView->setContentOffset(QPointF(m_weekday * RootScrollView::kPageWidth, 0), true);
    view()->addSubview(m_rootScrollView);

    // Sets the layout and cell type alone; a grid gets its data source in showDay(), once its day
    // has dishes.
    for (platform::CollectionView *grid : m_rootScrollView->collectionViewArray()) {
        platform::CollectionViewFlowLayout &layout = grid->layout();
        layout.itemSize = QSizeF(145, 110);
        layout.sectionInset = QMarginsF(10, 10, 10, 0);
        grid->registerCell(CookbookCell::kReuseIdentifier, [] { return new CookbookCell; });
    }
}

void CooKBookViewController::getDataFromServer()
{
    // A reply that arrives after a later fetch began would show a week nobody asks for now.
    const quint64 generation = ++m_fetchGeneration;
    // The reply may outlive the screen, so the callback checks this pointer before it reads the
    // generation. If a class switch starts fetch 3 while fetch 2 is running, the reply to 2 finds
    // the counter at 3 and is dropped.
    const QPointer<CooKBookViewController> screen(this);
    CookbookService::fetch(this, cookbookOperation, {{QStringLiteral("weeksid"), m_weekIdString}},
                           [screen, generation](const CookbookReply &reply) {
                               if (screen && generation == screen->m_fetchGeneration)
                                   screen->weekRecipeRequstFinished(reply);
                           });
}

void CooKBookViewController::weekRecipeRequstFinished(const CookbookReply &reply)
{
    // A failed fetch returns before any data changes, so the week already loaded stays on show
    // under the error message.
    if (reply.kind != CookbookReply::Kind::Loaded) {
        platform::ProgressHUD::showError(reply.errorText());
        return;
    }
    m_listArray = reply.records;
    // The records are stored at once, but the pages are redrawn from a block on the main queue,
    // which checks again that the screen still exists.
    platform::Dispatch::main(this, [screen = QPointer<CooKBookViewController>(this)] {
        if (screen)
            screen->reloadTableView();
    });
}

void CooKBookViewController::reloadTableView()
{
    // Every page takes its own day's dishes, so whichever page is on show is right.
    for (int day = 0; day < CookbookWeekday::kDayCount; ++day) {
        // A short week is allowed: with five records, days 5 and 6 get empty lists. This also
        // clears the dishes of a week loaded earlier.
        m_foodArrays[day] = day < m_listArray.size() ? CookbookDayRecord(m_listArray.at(day)).food() : QVariantList();
        showDay(day);
    }
}

void CooKBookViewController::showDay(int day)
{
    if (!m_rootScrollView || day < 0 || day >= CookbookWeekday::kDayCount)
        return;
    platform::CollectionView *grid = m_rootScrollView->collectionViewArray().at(day);
    platform::ImageView *placeholder = m_rootScrollView->imageViewArray().at(day);
    const bool hasDishes = !m_foodArrays.at(day).isEmpty();
    // An empty day is not reloaded; its grid may still hold old cells, but it is hidden below and
    // the placeholder takes its place. The next load with dishes reloads the grid before showing
    // it.
    if (hasDishes) {
        grid->setDataSource(this);
        grid->setDelegate(this);
        grid->reloadData();
    }
    grid->setHidden(!hasDishes);
    placeholder->setHidden(hasDishes);
}

int CooKBookViewController::dayOfCollectionView(const platform::CollectionView &view) const
{
    if (!m_rootScrollView)
        return -1;
    // The lookup compares pointers and changes nothing; the cast is there because the list holds
    // non-const pointers. A grid not found gives -1.
    return int(m_rootScrollView->collectionViewArray().indexOf(const_cast<platform::CollectionView *>(&view)));
}

void CooKBookViewController::chooseDay(int day)
{
    if (day < 0 || day >= CookbookWeekday::kDayCount)
        return;
    // An empty day can be looked at without becoming the chosen day: from Wednesday (2), a tap on
    // an empty Saturday (5) shows its placeholder while m_weekday stays 2.
    if (!m_foodArrays.at(day).isEmpty())
        m_weekday = day;
    showDay(day);
}

void CooKBookViewController::topScrollButtonPressAtIndex(int index)
{
    // An offset set by code brings no swipe report, so the day is chosen here directly.
    if (m_rootScrollView)
        m_rootScrollView->setContentOffset(QPointF(index * RootScrollView::kPageWidth, 0), false);
    chooseDay(index);
}

void CooKBookViewController::rootScrollAtIndex(int index, qreal contentOffsetX, bool leftScroll)
{
    if (TopScrollView *strip = m_topScrollView) {
        adjustTopScrollViewButton(strip, index);
        // Past the fourth page the strip keeps the last tabs in view.
        const qreal lastPages = 3 * RootScrollView::kPageWidth;
        qreal x = 0;
        // The two directions treat the fourth page (index 3, offset of three page widths)
        // differently. Moving to later days, it does not pass the strict test and the strip goes
        // to 0, while index 4 gives four tab widths less 256. Moving back, index 3 passes the
        // inclusive test and gives 128, while index 2 gives two tab widths.
        if (leftScroll)
            x = contentOffsetX > lastPages ? index * TopScrollView::kTabWidth - cookbookLeftSwipeTabShift : 0;
        else
            x = contentOffsetX >= lastPages ? cookbookLateWeekStripOffset : index * TopScrollView::kTabWidth;
        strip->setContentOffset(QPointF(x, 0), true);
    }
    chooseDay(index);
}

void CooKBookViewController::adjustTopScrollViewButton(TopScrollView *strip, int index)
{
    // The old tab is unselected before the ID moves on, since neither select call names a tab and
    // both depend on the ID held by the strip.
    strip->setButtonUnSelect();
    strip->setScrollViewSelectedChannelID(CookbookWeekday::kFirstTabTag + index);
    strip->setButtonSelect();
}

void CooKBookViewController::weekChanged(const platform::Notification &notification)
{
    // A picked week opens on today's weekday, whichever week it is: on a Friday the strip goes to
    // 128 and the pager to page 4.
    const int today = CookbookWeekday::todayIndex();
    if (TopScrollView *strip = m_topScrollView) {
        adjustTopScrollViewButton(strip, today);
        strip->setContentOffset(QPointF(0, 0), false);
        if (today >= cookbookFirstLateDay)
            strip->setContentOffset(QPointF(cookbookLateWeekStripOffset, 0), false);
    }
    if (m_rootScrollView)
        m_rootScrollView->setContentOffset(QPointF(today * RootScrollView::kPageWidth, 0), false);
    // Stored before the fetch below, which sends this ID. A notification without the key gives an
    // empty string.
    m_weekIdString = notification.userInfo.value(AppNotifications::WeekChangedWeekIdKey).toString();
    m_weekday = today;
    getDataFromServer();
}

// A switch in the me tab has already made the new entry current; the open cookbook follows it.
void CooKBookViewController::classesSwitch()
{
    // The week ID and the chosen day are left as they are, so the fetch asks for the same week
    // under the new entry.
    getDataFromServer();
}

void CooKBookViewController::babiesSwitch()
{
    getDataFromServer();
}

void CooKBookViewController::didMoveToParentViewController(platform::ViewController *parent)
{
    UniversalViewController::didMoveToParentViewController(parent);
    // A null parent means the screen has left its container, so its running requests are
    // cancelled; being given a parent leaves them alone.
    if (!parent)
        platform::HttpQueue::shared().cancelAllOwnedBy(this);
}

void CooKBookViewController::popController()
{
    if (platform::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void CooKBookViewController::searchButtonAction()
{
    BwkUIKit::pushViewController(this, new CookBookSearchViewController);
}

int CooKBookViewController::numberOfItems(platform::CollectionView &view, int)
{
    // A grid that is not a page gives day -1, for which value() returns an empty list and so zero
    // items, where at() would need a valid index.
    return int(m_foodArrays.value(dayOfCollectionView(view)).size());
}

platform::CollectionViewCell *CooKBookViewController::cellForItem(platform::CollectionView &view,
                                                                 const platform::IndexPath &path)
{
    // The cast holds because initSubviews() registers this identifier on the grids with a factory
    // that makes CookbookCell.
    auto *cell = static_cast<CookbookCell *>(view.dequeueReusableCell(CookbookCell::kReuseIdentifier, path));
    // Both lookups use value(), so a day or row out of range fills the cell from an empty record
    // instead of reading past the list.
    cell->fill(CookbookDishRecord(m_foodArrays.value(dayOfCollectionView(view)).value(path.row)));
    return cell;
}
