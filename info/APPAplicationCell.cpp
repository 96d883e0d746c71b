/*
 * Builds the app row in code and hands it out in two ways: freshly loaded through the layout
 * registry, or dequeued from a table with that load as the fallback. Both ways pass the same
 * layout name and reuse identifier, so they must stay in step with the registration below.
 */
#include "info/APPAplicationCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TableView.h"
#include "widgets/LayoutCell.h"

const QString APPAplicationCell::kLayoutName = QStringLiteral("APPAplicationCell");
const QString APPAplicationCell::kReuseIdentifier = QStringLiteral("appAplicationCell");

// Leaves both view pointers null; the layout closure below is what fills them.
APPAplicationCell::APPAplicationCell()
    : TableViewCell(Style::Default, kReuseIdentifier)
{
}

void APPAplicationCell::registerDefaultLayout()
{
    platform::LayoutRegistry::shared().add(kLayoutName, [](QObject *) -> platform::View * {
        auto *cell = new APPAplicationCell;
        cell->setFrame(QRectF(0, 0, 320, 70));
        cell->setBackgroundColor(Qt::white);
        platform::View *content = cell->contentView();
        cell->m_iconImagV = new platform::ImageView(QRectF(15, 10, 50, 50));
        cell->m_iconImagV->setContentMode(platform::ContentMode::ScaleAspectFit);
        // The icon ends at x = 65, so the name starts 15 further on and ends at 300, 20 short of
        // the 320 wide row.
        cell->m_nameLabel = new platform::Label(QRectF(80, 0, 220, 70));
        cell->m_nameLabel->setFont(platform::Font::system(16));
        cell->m_nameLabel->setTextColor(platform::Color::rgb(51, 51, 51));
        cell->m_nameLabel->setBackgroundColor(Qt::transparent);
        content->addSubview(cell->m_iconImagV);
        content->addSubview(cell->m_nameLabel);
        return cell;
    });
}

APPAplicationCell *APPAplicationCell::discoveryCell()
{
    return LayoutCell::load<APPAplicationCell>(kLayoutName, &APPAplicationCell::registerDefaultLayout);
}

APPAplicationCell *APPAplicationCell::discoveryCellWithTableView(platform::TableView *tableView)
{
    return LayoutCell::dequeueOr<APPAplicationCell>(tableView, kReuseIdentifier, &APPAplicationCell::discoveryCell);
}
