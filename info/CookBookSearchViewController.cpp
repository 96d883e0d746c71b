/*
 * Loads the list of weeks and shows it in a table that has this controller as both data source and
 * delegate. Appearing with an empty list starts the fetch; its reply fills m_listArray, and a
 * reload then makes the table ask for rows, heights and cells, all read from that list by row
 * number. Disappearing cancels what is still running. Choosing a row pops the screen and posts the
 * week's id as a notification, so this class needs no pointer to the screen that loads the week.
 */
#include "info/CookBookSearchViewController.h"

#include "core/AccountFormKit.h"
#include "core/AppNotifications.h"
#include "info/CookbookService.h"
#include "info/CookBookSearchCell.h"
#include "info/CookbookWeekRecord.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace {
const QString cookBookSearchOperation = QStringLiteral("theweeks");
}

CookBookSearchViewController::CookBookSearchViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

void CookBookSearchViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(QStringLiteral("每周食谱"));
    initLeftNavigationBarButton();
    initTableView();
    view()->setBackgroundColor(platform::Color::rgb(236, 246, 245));
    m_listArray.clear();
}

void CookBookSearchViewController::initLeftNavigationBarButton()
{
    // The button's handler may outlive the screen, so it holds a weak pointer and does nothing
    // once the screen is gone.
    const QPointer<CookBookSearchViewController> screen(this);
    navigationItem()->setLeftBarButtonItem(AccountFormKit::backItem([screen] {
        if (screen)
            screen->popController();
    }));
}

void CookBookSearchViewController::initTableView()
{
    const QRectF screen = platform::Screen::main().bounds();
    m_tableView = new platform::TableView(QRectF(0, 0, screen.width(), screen.height() - 64));
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setDelegate(this);
    m_tableView->setDataSource(this);
    // Each cell draws its own rule at the top, so the table's separators would double it.
    m_tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    view()->addSubview(m_tableView);
}

void CookBookSearchViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    // A list already loaded is kept when the screen reappears. After a failed, cancelled or empty
    // load the list is still empty, so the next appearance tries again.
    if (m_listArray.isEmpty())
        getDataFromServer();
}

void CookBookSearchViewController::viewWillDisappear(bool animated)
{
    // This finds the request because CookbookService::fetch made this controller its owner. A
    // cancelled call does not reach theweeksRequstFinished.
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

void CookBookSearchViewController::getDataFromServer()
{
    const QPointer<CookBookSearchViewController> screen(this);
    CookbookService::fetch(this, cookBookSearchOperation, {}, [screen](const CookbookReply &reply) {
        if (screen)
            screen->theweeksRequstFinished(reply);
    });
}

void CookBookSearchViewController::theweeksRequstFinished(const CookbookReply &reply)
{
    // A refusal or failure leaves m_listArray as it was and shows the reason; only a loaded reply
    // goes on to replace the list.
    if (reply.kind != CookbookReply::Kind::Loaded) {
        platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, reply.errorText());
        return;
    }
    platform::ProgressHUD::dismissBusy();
    m_listArray = reply.records;
    // The reload is handed to the main dispatcher with a weak pointer, since the screen may be
    // gone by the time it runs.
    platform::Dispatch::main(this, [screen = QPointer<CookBookSearchViewController>(this)] {
        if (screen)
            screen->reloadTableView();
    });
}

void CookBookSearchViewController::reloadTableView()
{
    if (m_tableView)
        m_tableView->reloadData();
}

void CookBookSearchViewController::popController()
{
    if (platform::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

int CookBookSearchViewController::numberOfRows(platform::TableView &, int)
{
    return int(m_listArray.size());
}

platform::TableViewCell *CookBookSearchViewController::cellForRow(platform::TableView &table,
                                                                  const platform::IndexPath &path)
{
    // The identifier has to be the one the cell's constructor registers by default, or rows would
    // not be reused. With none to reuse, the cast yields null and a new cell is made.
    auto *cell = qobject_cast<CookBookSearchCell *>(table.dequeueReusableCell(CookBookSearchCell::kReuseIdentifier));
    if (!cell)
        cell = new CookBookSearchCell;
    // value() gives an invalid QVariant for a row outside the list, which reads as a week with
    // empty texts instead of failing.
    const CookbookWeekRecord week(m_listArray.value(path.row));
    cell->fill(week.weeksname(), week.weeksdata());
    return cell;
}

std::optional<qreal> CookBookSearchViewController::heightForRow(platform::TableView &, const platform::IndexPath &path)
{
    // The height is worked out from the title alone, the same title cellForRow passes to fill, so
    // the two have to read the same field.
    return CookBookSearchCell::rowHeight(CookbookWeekRecord(m_listArray.value(path.row)).weeksname());
}

void CookBookSearchViewController::didSelectRow(platform::TableView &, const platform::IndexPath &path)
{
    // The id is copied out before the pop, so nothing after it depends on this screen or its list.
    const QString weekId = CookbookWeekRecord(m_listArray.value(path.row)).weeksid();
    // Back first, then the news: the cookbook's new fetch starts after this screen has gone.
    if (platform::NavigationController *nav = navigationController())
        nav->popViewController(true);
    platform::NotificationCenter::defaultCenter().post(AppNotifications::WeekChanged, nullptr,
                                                       {{AppNotifications::WeekChangedWeekIdKey, weekId}});
}
