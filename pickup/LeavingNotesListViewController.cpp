/*
 * Shows the notes held in listArray as a plain table and turns taps into pushes on the navigation
 * stack. The table is built in viewDidLoad and asks this object for its count and rows; no code
 * here reloads it, so whoever changes listArray afterwards must also reload tableView.
 */
#include "pickup/LeavingNotesListViewController.h"

#include "core/AccountFormKit.h"
#include "pickup/AddLeavingNoteViewController.h"
#include "pickup/LeaveNoteScreenKit.h"
#include "pickup/MainLeavingNoteViewController.h"
#include "platform/foundation/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"

LeavingNotesListViewController::LeavingNotesListViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

void LeavingNotesListViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(QStringLiteral("请假列表"));
    navigationItem()->setLeftBarButtonItem(AccountFormKit::backItem([this] { LeaveNoteScreenKit::pop(this); }));
    navigationItem()->setRightBarButtonItem(LeaveNoteScreenKit::imageItem(QStringLiteral("newleave_bth .png"), 40, [this] {
        // The form is created only once there is a navigation controller to take it.
        if (platform::NavigationController *nav = navigationController())
            nav->pushViewController(new AddLeavingNoteViewController, true);
    }));
    const QSizeF screen = platform::Device::screenSize();
    // The screen less the status and navigation bars.
    tableView = new platform::TableView(QRectF(0, 0, screen.width(), screen.height() - 64), platform::TableView::Style::Plain);
    tableView->setRowHeight(70);
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    view()->addSubview(tableView);
}

int LeavingNotesListViewController::numberOfRows(platform::TableView &, int)
{
    return int(listArray.size());
}

platform::TableViewCell *LeavingNotesListViewController::cellForRow(platform::TableView &table,
                                                                    const platform::IndexPath &path)
{
    // value() gives an empty QVariant for a row past the end, so the cell is then built from an
    // empty map.
    return LeaveNoteScreenKit::noteCell(table, listArray.value(path.row).toMap());
}

void LeavingNotesListViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    table.deselectRow(path, true);
    platform::NavigationController *nav = navigationController();
    // at() needs a valid index, hence the test: the table may still show a row that listArray has
    // since lost.
    if (nav && path.row < listArray.size())
        nav->pushViewController(MainLeavingNoteViewController::fromRecord(listArray.at(path.row).toMap()), true);
}
