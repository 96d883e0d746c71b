#include "info/DiscoveryCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TableView.h"

const QString DiscoveryCell::kLayoutName = QStringLiteral("DiscoveryCell");
const QString DiscoveryCell::kReuseIdentifier = QStringLiteral("discoveryCell");

DiscoveryCell::DiscoveryCell()
    : TableViewCell(Style::Default, kReuseIdentifier)
{
}

void DiscoveryCell::registerDefaultLayout()
{
    platform::LayoutRegistry::shared().add(kLayoutName, [](QObject *) -> platform::View * {
        auto *cell = new DiscoveryCell;
        cell->setFrame(QRectF(0, 0, 320, 50));
        cell->setBackgroundColor(Qt::white);
        platform::View *content = cell->contentView();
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
    platform::LayoutRegistry &registry = platform::LayoutRegistry::shared();
    if (!registry.contains(kLayoutName))
        registerDefaultLayout();
    platform::View *root = registry.load(kLayoutName, nullptr);
    auto *cell = qobject_cast<DiscoveryCell *>(root);
    if (!cell)
        delete root;
    return cell;
}

DiscoveryCell *DiscoveryCell::discoveryCellWithTableView(platform::TableView *tableView)
{
    if (tableView) {
        if (auto *reused = qobject_cast<DiscoveryCell *>(tableView->dequeueReusableCell(kReuseIdentifier)))
            return reused;
    }
    return discoveryCell();
}
