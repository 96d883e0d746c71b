/*
 * Builds the date row of the leave-note screens through a registered layout. The table variant
 * first tries to reuse a cell and otherwise falls back to discoveryCell, which loads the layout by
 * name and is given registerDefaultLayout to install it.
 */
#include "pickup/EditLeavingNotesCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TableView.h"
#include "widgets/LayoutCell.h"

const QString EditLeavingNotesCell::kLayoutName = QStringLiteral("EditLeavingNotesCell");
const QString EditLeavingNotesCell::kReuseIdentifier = QStringLiteral("editLeavingNotesCell");

// Passes the same identifier that discoveryCellWithTableView dequeues by; with a different one,
// these cells would not be found for reuse.
EditLeavingNotesCell::EditLeavingNotesCell()
    : TableViewCell(Style::Default, kReuseIdentifier)
{
}

void EditLeavingNotesCell::registerDefaultLayout()
{
    platform::LayoutRegistry::shared().add(kLayoutName, [](QObject *) -> platform::View * {
        auto *cell = new EditLeavingNotesCell;
        // In the 320-point row the title spans 15 to 95 and the time 95 to 305, which leaves a
        // 15-point margin on both sides.
        cell->setFrame(QRectF(0, 0, 320, 44));
        cell->setBackgroundColor(Qt::white);
        cell->m_titleLabel = new platform::Label(QRectF(15, 0, 80, 44));
        cell->m_titleLabel->setFont(platform::Font::system(15));
        cell->m_titleLabel->setTextColor(QColor(51, 51, 51));
        cell->m_timeLabel = new platform::Label(QRectF(95, 0, 210, 44));
        cell->m_timeLabel->setFont(platform::Font::system(15));
        cell->m_timeLabel->setTextColor(QColor(120, 120, 120));
        cell->m_timeLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cell->contentView()->addSubview(cell->m_titleLabel);
        cell->contentView()->addSubview(cell->m_timeLabel);
        return cell;
    });
}

EditLeavingNotesCell *EditLeavingNotesCell::discoveryCell()
{
    return LayoutCell::load<EditLeavingNotesCell>(kLayoutName, &EditLeavingNotesCell::registerDefaultLayout);
}

EditLeavingNotesCell *EditLeavingNotesCell::discoveryCellWithTableView(platform::TableView *tableView)
{
    return LayoutCell::dequeueOr<EditLeavingNotesCell>(tableView, kReuseIdentifier, &EditLeavingNotesCell::discoveryCell);
}
