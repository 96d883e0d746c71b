/*
 * Shows two rows whose tick follows genderString, the one piece of state the screen edits:
 * cellForRow reads it, didSelectRow writes it and reloads the table. A tap changes the string
 * alone. The choice leaves the screen when the save button runs saveData, which pops and then
 * posts the value as a notification; the back button pops without posting.
 */
#include "app/SetGenderViewController.h"

#include "app/PersonalDataViewController.h"
#include "core/AccountFormKit.h"
#include "core/Palette.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

namespace {

const QString kMale = QStringLiteral("0");
const QString kFemale = QStringLiteral("1");

} // namespace

SetGenderViewController::SetGenderViewController(QObject *parent)
    : ViewController(parent)
{
}

void SetGenderViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    initNavigationBarTitleLabel(QStringLiteral("修改性别"));
    navigationItem()->setLeftBarButtonItem(AccountFormKit::backItem([this] { popController(); }));

    navigationItem()->setRightBarButtonItem(AccountFormKit::saveItem([this] { saveData(); }));

    view()->setBackgroundColor(Palette::screenBackground());
    m_table = new TableView(view()->bounds(), TableView::Style::Grouped);
    m_table->setBackgroundColor(Palette::screenBackground());
    // The table gets its rows and reports taps through this object, so both links must stand
    // before reloadData asks for cells.
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    view()->addSubview(m_table);
    m_table->reloadData();
}

void SetGenderViewController::initNavigationBarTitleLabel(const QString &text)
{
    navigationItem()->setTitleView(AccountFormKit::titleLabel(text, 18));
}

int SetGenderViewController::numberOfRows(TableView &, int)
{
    // Row 0 is male and row 1 female; cellForRow and didSelectRow both rely on that order.
    return 2;
}

TableViewCell *SetGenderViewController::cellForRow(TableView &table, const IndexPath &path)
{
    TableViewCell *cell = table.dequeueReusableCell(QStringLiteral("Cell"));
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("Cell"));
        // The rows lie on the screen's own green-grey, not on white cards.
        cell->setBackgroundColor(Qt::transparent);
    }
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    const bool male = path.row == 0;
    cell->textLabel()->setText(male ? QStringLiteral("男") : QStringLiteral("女"));
    const bool checked = male ? genderString == kMale : genderString != kMale;
    // Both outcomes are set each time, because a reused cell still carries the tick of its last
    // use. With "1" stored, row 0 gets none and row 1 the checkmark.
    cell->setAccessoryType(checked ? TableViewCell::Accessory::Checkmark : TableViewCell::Accessory::None);
    return cell;
}

void SetGenderViewController::didSelectRow(TableView &table, const IndexPath &path)
{
    table.deselectRow(path, true);
    const bool male = path.row == 0;
    const bool checked = male ? genderString == kMale : genderString != kMale;
    if (checked)
        return;
    genderString = male ? kMale : kFemale;
    // Two rows change at once, the old one losing its tick and the new one gaining it, so the
    // whole table is redrawn.
    table.reloadData();
}

void SetGenderViewController::saveData()
{
    // The pop stands before the check, so the save button closes the screen even when nothing is
    // posted.
    popController();
    // Without a chosen gender there is nothing to hand back; storing an empty one would
    // make the next save send a gender the user never gave.
    if (genderString != kMale && genderString != kFemale)
        return;
    NotificationCenter::defaultCenter().post(PersonalDataViewController::kModifySexNotification, nullptr,
                                             {{PersonalDataViewController::kNotificationValueKey, genderString}});
}

void SetGenderViewController::popController()
{
    // Outside a navigation stack there is nothing to pop, and the call does nothing.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
