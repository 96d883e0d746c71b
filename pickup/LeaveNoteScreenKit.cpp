/*
 * Supplies the leave-note screens with their shared views and checks. The screens own the chosen
 * times and the row titles and pass them in on each call; nothing is stored here. Choosing a day
 * runs from a tapped row through the picker to the caller's store function, and then reloads that
 * row so the cell is rebuilt from the new time.
 */
#include "pickup/LeaveNoteScreenKit.h"

#include "core/foundation/StringKit.h"
#include "core/requests/TolvaneRequest.h"
#include "pickup/DatePickViewController.h"
#include "pickup/EditLeavingNotesCell.h"
#include "pickup/LeaveNoteRecord.h"
#include "pickup/LeavingNotesInfoCell.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

const QString LeaveNoteScreenKit::kEmptyRangeText = QStringLiteral("请假时间不能为空");
const QString LeaveNoteScreenKit::kReversedRangeText = QStringLiteral("结束时间早于开始时间，请重新输入");

QVariantList LeaveNoteScreenKit::dateRowTitles()
{
    return {QVariantMap{{QStringLiteral("text"), QStringLiteral("开始时间")}},
            QVariantMap{{QStringLiteral("text"), QStringLiteral("结束时间")}}};
}

platform::TableView *LeaveNoteScreenKit::dateTable(qreal width)
{
    // Two rows of 44 take 88 of the 100 points, so the table has no need to scroll.
    auto *table = new platform::TableView(QRectF(0, 0, width, 100), platform::TableView::Style::Plain);
    table->setRowHeight(44);
    table->setScrollEnabled(false);
    return table;
}

platform::TableViewCell *LeaveNoteScreenKit::dateCell(platform::TableView &table, const QVariantList &titles, int row,
                                                      const QString &startTime, const QString &endTime)
{
    EditLeavingNotesCell *cell = EditLeavingNotesCell::discoveryCellWithTableView(&table);
    // A row beyond the titles yields an invalid variant and then an empty map, so the lookup stays
    // in bounds.
    cell->titleLabel()->setText(StringKit::ifNilToString(titles.value(row).toMap().value(QStringLiteral("text"))));
    cell->leavingNotesTimeLabel()->setText(row == 0 ? startTime : endTime);
    return cell;
}

platform::TableViewCell *LeaveNoteScreenKit::noteCell(platform::TableView &table, const QVariantMap &record)
{
    LeavingNotesInfoCell *cell = LeavingNotesInfoCell::discoveryCellWithTableView(&table);
    cell->timeLabel()->setText(LeaveNoteRecord::rangeText(LeaveNoteRecord::startTime(record), LeaveNoteRecord::endTime(record)));
    cell->infoLabel()->setText(LeaveNoteRecord::leaveContent(record));
    return cell;
}

void LeaveNoteScreenKit::chooseDay(platform::ViewController *screen, platform::TableView *table, int row,
                                   std::function<void(int row, const QString &time)> store)
{
    // The panel would lie under the keyboard of the reason being typed.
    screen->view()->endEditing();
    // The picker answers later, when the screen or its table may already be destroyed; these
    // pointers turn null in that case. The screen is checked before `store` runs because callers
    // may capture it as a raw pointer.
    const QPointer<platform::ViewController> guard(screen);
    const QPointer<platform::TableView> rows(table);
    DatePickViewController::showDatePickViewDialogWithBlock([guard, rows, row, store](const QString &day) {
        if (!guard)
            return;
        // For the day "2015-03-09", row 0 stores "2015-03-09 00:00:00" and row 1 stores
        // "2015-03-09 23:59:59". This must come before the reload, which reads the stored time
        // back.
        store(row, row == 0 ? LeaveNoteRecord::dayStart(day) : LeaveNoteRecord::dayEnd(day));
        if (rows)
            rows->reloadRows({platform::IndexPath{0, row}});
    });
}

platform::Button *LeaveNoteScreenKit::frameButton(qreal width, qreal top, const QString &title)
{
    // At a width of 320 the left edge is (320 - 300) / 2 = 10.
    auto *button = new platform::Button(QRectF((width - 300) / 2, top, 300, 44));
    button->setBackgroundImage(platform::Image::named(QStringLiteral("frame__bth.png")));
    button->setTitle(title);
    button->setTitleColor(platform::Color::rgb(247, 172, 179));
    button->setTitleFont(platform::Font::system(17));
    return button;
}

platform::BarButtonItem *LeaveNoteScreenKit::imageItem(const QString &name, qreal size, std::function<void()> action)
{
    auto *button = new platform::Button(QRectF(0, 0, size, size));
    button->setImage(platform::Image::named(name));
    button->addTarget(platform::Control::Event::TouchUpInside,
                      [action = std::move(action)](platform::Control *) { action(); });
    return new platform::BarButtonItem(button);
}

void LeaveNoteScreenKit::pop(platform::ViewController *screen)
{
    // A screen without a navigation controller is left as it is.
    if (platform::NavigationController *nav = screen->navigationController())
        nav->popViewController(true);
}

bool LeaveNoteScreenKit::endsBeforeStart(const QString &startTime, const QString &endTime)
{
    // The first ten characters are the day, and zero-padded year-month-day texts sort as dates do:
    // "2015-03-09" comes before "2015-03-10". Equal days are not reversed. An empty end sorts
    // before any real start, so test for empty times first to give the right message.
    return endTime.left(10) < startTime.left(10);
}

void LeaveNoteScreenKit::showFailure(const TolvaneRequest &request, const QString &fallback)
{
    platform::ProgressHUD::showError(StringKit::isEmpty(request.ResultMsg()) ? fallback : request.ResultMsg());
}
