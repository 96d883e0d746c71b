/*
 * Builds the child's row in code and hands it to tables for reuse. A table asks for a cell by the
 * reuse identifier, and when it has none to spare a new one is loaded by layout name, with the
 * registration function passed along as the source of that layout. The cell only lays out its
 * views; callers fill the photo and the three labels through the public pointers.
 */
#include "pickup/HeaderCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TableView.h"
#include "widgets/LayoutCell.h"

const QString HeaderCell::kLayoutName = QStringLiteral("HeaderCell");
const QString HeaderCell::kReuseIdentifier = QStringLiteral("headerCell");

HeaderCell::HeaderCell()
    : TableViewCell(Style::Default, kReuseIdentifier)
{
}

void HeaderCell::registerDefaultLayout()
{
    // The constructor is private, but a lambda written inside a member function may still call it.
    platform::LayoutRegistry::shared().add(kLayoutName, [](QObject *) -> platform::View * {
        auto *cell = new HeaderCell;
        cell->setFrame(QRectF(0, 0, 320, kHeight));
        cell->setBackgroundColor(Qt::white);
        cell->setSelectionStyle(SelectionStyle::None);
        cell->userImgV = new platform::ImageView(QRectF(20, 19, 92, 92));
        cell->userImgV->setContentMode(platform::ContentMode::ScaleAspectFill);
        cell->userImgV->setCornerRadius(27);
        // Aspect fill lets a photo that is not square spill past its frame, so clipping is needed
        // to keep it inside the rounded border.
        cell->userImgV->setClipsToBounds(true);
        cell->userImgV->setBorderWidth(2);
        cell->userImgV->setBorderColor(QColor(70, 163, 16));
        cell->contentView()->addSubview(cell->userImgV);
        // Each entry names the member that receives the label, so one loop both builds and stores
        // all three.
        const struct {
            QPointer<platform::Label> HeaderCell::*label;
            qreal y;
            qreal size;
            QColor colour;
        } lines[] = {{&HeaderCell::nameLabel, 24, 18, Qt::black},
                     {&HeaderCell::classLabel, 54, 14, QColor(90, 90, 90)},
                     {&HeaderCell::schoolName, 82, 14, QColor(90, 90, 90)}};
        for (const auto &line : lines) {
            auto *label = new platform::Label(QRectF(128, line.y, 180, 24));
            // The size also picks the weight: 18 for the name gives bold, 14 for the others gives
            // regular.
            label->setFont(line.size > 16 ? platform::Font::boldSystem(line.size) : platform::Font::system(line.size));
            label->setTextColor(line.colour);
            label->setBackgroundColor(Qt::transparent);
            label->setAdjustsFontSizeToFitWidth(true);
            cell->contentView()->addSubview(label);
            cell->*(line.label) = label;
        }
        return cell;
    });
}

HeaderCell *HeaderCell::discoveryCellWithTableView(platform::TableView *tableView)
{
    return LayoutCell::dequeueOr<HeaderCell>(tableView, kReuseIdentifier, [] {
        return LayoutCell::load<HeaderCell>(kLayoutName, &HeaderCell::registerDefaultLayout);
    });
}
