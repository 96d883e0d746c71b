/*
 * Builds the discovery menu row in code and hands it out. A request for a cell goes to the table's
 * reuse queue first and, failing that, to the layout registered under kLayoutName.
 * registerDefaultLayout supplies that layout as a factory, the one place where the icon, title and
 * line pointers are filled in.
 */
#include "info/DiscoveryCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TableView.h"
#include "widgets/LayoutCell.h"

const QString DiscoveryCell::kLayoutName = QStringLiteral("DiscoveryCell");
const QString DiscoveryCell::kReuseIdentifier = QStringLiteral("discoveryCell");

DiscoveryCell::DiscoveryCell()
    : TableViewCell(Style::Default, kReuseIdentifier)
{
}

void DiscoveryCell::registerDefaultLayout()
{
    // The factory runs for each load, so each cell gets views of its own. It is written inside a
    // member function because the constructor and the view pointers are private.
    platform::LayoutRegistry::shared().add(kLayoutName, [](QObject *) -> platform::View * {
        auto *cell = new DiscoveryCell;
        cell->setFrame(QRectF(0, 0, 320, 50));
        cell->setBackgroundColor(Qt::white);
        platform::View *content = cell->contentView();
        // Centred in the 50-point row: 12 above, 26 of icon, 12 below.
        cell->m_imagePic = new platform::ImageView(QRectF(15, 12, 26, 26));
        cell->m_imagePic->setContentMode(platform::ContentMode::ScaleAspectFit);
        cell->m_labelText = new platform::Label(QRectF(56, 0, 240, 50));
        cell->m_labelText->setFont(platform::Font::system(15));
        cell->m_labelText->setTextColor(platform::Color::rgb(51, 51, 51));
        // The line starts under the title, so stacked rows read as one group.
        cell->m_separatorLine = new platform::View(QRectF(56, 49.5, 264, 0.5));
        cell->m_separatorLine->setBackgroundColor(platform::Color::rgb(220, 220, 220));
        content->addSubview(cell->m_imagePic);
        content->addSubview(cell->m_labelText);
        content->addSubview(cell->m_separatorLine);
        return cell;
    });
}

DiscoveryCell *DiscoveryCell::discoveryCell()
{
    return LayoutCell::load<DiscoveryCell>(kLayoutName, &DiscoveryCell::registerDefaultLayout);
}

DiscoveryCell *DiscoveryCell::discoveryCellWithTableView(platform::TableView *tableView)
{
    return LayoutCell::dequeueOr<DiscoveryCell>(tableView, kReuseIdentifier, &DiscoveryCell::discoveryCell);
}
