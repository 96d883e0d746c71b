/*
 * Builds the list row for one leave note, a card holding the time range above the reason. Tables
 * get a spare cell when they have one and otherwise a new one loaded by layout name. The cell
 * knows nothing of the note's record; whoever asks for it sets the two labels, and must set both
 * each time because a reused cell may still show the previous note.
 */
#include "pickup/LeavingNotesInfoCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TableView.h"
#include "widgets/LayoutCell.h"

const QString LeavingNotesInfoCell::kLayoutName = QStringLiteral("LeavingNotesInfoCell");
const QString LeavingNotesInfoCell::kReuseIdentifier = QStringLiteral("leavingNotesInfoCell");

LeavingNotesInfoCell::LeavingNotesInfoCell()
    : TableViewCell(Style::Default, kReuseIdentifier)
{
}

void LeavingNotesInfoCell::registerDefaultLayout()
{
    platform::LayoutRegistry::shared().add(kLayoutName, [](QObject *) -> platform::View * {
        auto *cell = new LeavingNotesInfoCell;
        cell->setFrame(QRectF(0, 0, 320, 70));
        cell->setBackgroundColor(Qt::transparent);
        // A white card on the screen's background, so rows read apart without separators.
        auto *card = new platform::View(QRectF(10, 5, 300, 60));
        card->setBackgroundColor(Qt::white);
        card->setCornerRadius(6);
        card->setBorderWidth(0.5);
        card->setBorderColor(QColor(220, 220, 220));
        // Label positions are relative to the card: 12 + 276 leaves a margin of 12 on the right of
        // its 300 points.
        cell->m_timeLabel = new platform::Label(QRectF(12, 6, 276, 24));
        cell->m_timeLabel->setFont(platform::Font::system(14));
        cell->m_timeLabel->setTextColor(QColor(247, 140, 150));
        // Two full times fill the line; they shrink rather than lose the end time.
        cell->m_timeLabel->setAdjustsFontSizeToFitWidth(true);
        // Starts at 30, where the time label ends (6 + 24), and ends at 54, inside the card's 60.
        cell->m_infoLabel = new platform::Label(QRectF(12, 30, 276, 24));
        cell->m_infoLabel->setFont(platform::Font::system(14));
        cell->m_infoLabel->setTextColor(QColor(90, 90, 90));
        card->addSubview(cell->m_timeLabel);
        card->addSubview(cell->m_infoLabel);
        cell->contentView()->addSubview(card);
        return cell;
    });
}

LeavingNotesInfoCell *LeavingNotesInfoCell::discoveryCell()
{
    return LayoutCell::load<LeavingNotesInfoCell>(kLayoutName, &LeavingNotesInfoCell::registerDefaultLayout);
}

LeavingNotesInfoCell *LeavingNotesInfoCell::discoveryCellWithTableView(platform::TableView *tableView)
{
    // The identifier must match the one given to the constructor, or no cell would be found for
    // reuse.
    return LayoutCell::dequeueOr<LeavingNotesInfoCell>(tableView, kReuseIdentifier, &LeavingNotesInfoCell::discoveryCell);
}
