/*
 * Lets the user choose a start and an end day, lists the child's leave notes for that range and
 * opens a tapped one. One controller serves two tables, the date rows and the results, and tells
 * them apart by comparing with tableView. Chosen days land in startTime and endTime; the query
 * button or the screen's return checks them and calls getLeavingNotesRequest. Its answer replaces
 * leavingNoteArray and reloads the results.
 */
#include "pickup/GetLeavingNotsViewController.h"

#include "core/AccountFormKit.h"
#include "pickup/AddLeavingNoteViewController.h"
#include "pickup/GetLeavingNotesRequest.h"
#include "pickup/LeaveNoteRecord.h"
#include "pickup/LeaveNoteScreenKit.h"
#include "pickup/MainLeavingNoteViewController.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"

#include <QPointer>

using platform::ProgressHUD;

namespace {

constexpr qreal kGetLeavingNotsResultTop = 184;
// The status bar and the navigation bar above the screen's view.
constexpr qreal kGetLeavingNotsBarsHeight = 64;

} // namespace

GetLeavingNotsViewController::GetLeavingNotsViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

void GetLeavingNotsViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    initNavigationItem(QStringLiteral("请假列表"));
    navigationItem()->setLeftBarButtonItem(AccountFormKit::backItem([this] { LeaveNoteScreenKit::pop(this); }));
    navigationItem()->setRightBarButtonItem(
        LeaveNoteScreenKit::imageItem(QStringLiteral("newleave_bth .png"), 40, [this] { newLeavingNoteAction(); }));

    listArray = LeaveNoteScreenKit::dateRowTitles();
    startTime = QString(QLatin1String(""));
    endTime = QString(QLatin1String(""));
    leavingNoteArray.clear();

    const QSizeF screen = platform::Device::screenSize();
    // The field is set before the table gets its data source, because the table callbacks
    // recognise the date table by this pointer. The row titles are ready by then too.
    tableView = LeaveNoteScreenKit::dateTable(screen.width());
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    view()->addSubview(tableView);

    checkButton = LeaveNoteScreenKit::frameButton(screen.width(), 120, QStringLiteral("查询"));
    checkButton->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { checkButtonAction(); });
    view()->addSubview(checkButton);

    // On a screen 568 points high this gives 568 - 64 - 184 = 320 points, so the list ends at the
    // bottom edge of the 504-point view.
    leavingNoteTableView = new platform::TableView(
        QRectF(0, kGetLeavingNotsResultTop, screen.width(),
               screen.height() - kGetLeavingNotsBarsHeight - kGetLeavingNotsResultTop),
        platform::TableView::Style::Plain);
    leavingNoteTableView->setBackgroundColor(Qt::transparent);
    leavingNoteTableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    leavingNoteTableView->setRowHeight(70);
    leavingNoteTableView->setDataSource(this);
    leavingNoteTableView->setDelegate(this);
    view()->addSubview(leavingNoteTableView);
}

void GetLeavingNotsViewController::viewWillAppear(bool animated)
{
    // Also runs on the way back from the add form or a note, so a range already chosen is queried
    // again and the list shows what changed there.
    UniversalViewController::viewWillAppear(animated);
    // A reversed range was refused when it was asked for; coming back does not repeat that.
    if (!startTime.isEmpty() && !endTime.isEmpty() && !LeaveNoteScreenKit::endsBeforeStart(startTime, endTime))
        getLeavingNotesRequest(Query::OnAppearing);
}

void GetLeavingNotsViewController::checkButtonAction()
{
    if (startTime.isEmpty() || endTime.isEmpty()) {
        ProgressHUD::showError(LeaveNoteScreenKit::kEmptyRangeText);
        return;
    }
    if (LeaveNoteScreenKit::endsBeforeStart(startTime, endTime)) {
        ProgressHUD::showError(LeaveNoteScreenKit::kReversedRangeText);
        return;
    }
    getLeavingNotesRequest(Query::Asked);
}

// Both kinds send the same request and differ only in how the waiting text is shown. The range is
// not checked here; callers must have done that.
void GetLeavingNotsViewController::getLeavingNotesRequest(Query query)
{
    // Coming back from a form that said "提交成功", the query waits under that text.
    if (query == Query::Asked)
        ProgressHUD::showWithStatus(QStringLiteral("正在查询"), ProgressHUD::MaskType::Gradient);
    else
        ProgressHUD::showLoadingStatus(QStringLiteral("正在查询"), ProgressHUD::MaskType::Gradient);
    auto request = GetLeavingNotesRequest::initRequest();
    request->startTime = startTime;
    request->endTime = endTime;
    // The query outlives the screen being hidden; only a screen that is gone hears nothing.
    const QPointer<GetLeavingNotsViewController> screen(this);
    request->setFinishBlock([screen](TolvaneRequest &r) {
        // Comes before the screen check, so the waiting display ends even when the screen is gone.
        ProgressHUD::dismissBusy();
        // An accepted reply without an array is treated like an empty one: the user sees the "no
        // data" text and earlier rows are cleared.
        const QVariantList notes = static_cast<GetLeavingNotesRequest &>(r).reslutArray.value_or(QVariantList());
        if (notes.isEmpty())
            ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Success, QStringLiteral("暂无数据！"));
        if (!screen)
            return;
        // The array is replaced before the reload, since the table reads its row count and cells
        // from it.
        screen->leavingNoteArray = notes;
        screen->leavingNoteTableView->reloadData();
    });
    // Takes nothing from the screen, so it can run after the screen is gone. The rows of the last
    // successful query stay in place.
    request->setFailedBlock([](TolvaneRequest &r) { LeaveNoteScreenKit::showFailure(r, QStringLiteral("查询失败")); });
    request->startRun();
}

void GetLeavingNotsViewController::newLeavingNoteAction()
{
    if (platform::NavigationController *nav = navigationController())
        nav->pushViewController(new AddLeavingNoteViewController, true);
}

void GetLeavingNotsViewController::openNote(int row)
{
    platform::NavigationController *nav = navigationController();
    // at() below needs a valid index: with three notes, rows 0 to 2 open and row 3 does nothing.
    if (!nav || row < 0 || row >= leavingNoteArray.size())
        return;
    nav->pushViewController(MainLeavingNoteViewController::fromRecord(leavingNoteArray.at(row).toMap()), true);
}

int GetLeavingNotsViewController::numberOfRows(platform::TableView &table, int)
{
    return &table == tableView ? int(listArray.size()) : int(leavingNoteArray.size());
}

platform::TableViewCell *GetLeavingNotsViewController::cellForRow(platform::TableView &table,
                                                                  const platform::IndexPath &path)
{
    if (&table == tableView)
        return LeaveNoteScreenKit::dateCell(table, listArray, path.row, startTime, endTime);
    // value() answers an invalid variant for a row outside the array, so the cell is then made
    // from an empty map where at() would assert.
    return LeaveNoteScreenKit::noteCell(table, leavingNoteArray.value(path.row).toMap());
}

std::optional<qreal> GetLeavingNotsViewController::heightForRow(platform::TableView &table, const platform::IndexPath &)
{
    // The 70 repeats the row height set in viewDidLoad; change the two together.
    return &table == tableView ? 44 : 70;
}

void GetLeavingNotsViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    table.deselectRow(path, true);
    if (&table == tableView) {
        // Row 0 sets the start and any other row the end. The choice is only stored here; the
        // query waits for the button or the screen's next appearance.
        LeaveNoteScreenKit::chooseDay(this, tableView, path.row, [this](int row, const QString &time) {
            (row == 0 ? startTime : endTime) = time;
        });
        return;
    }
    openNote(path.row);
}
