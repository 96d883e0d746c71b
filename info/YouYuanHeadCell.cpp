/*
 * Builds the header row in code and registers that builder as a named layout. Callers ask for a
 * cell by table view; one is dequeued if possible, otherwise it is loaded through the layout, with
 * registerDefaultLayout handed to the loader. The builder makes the label, and awakeFromLayout
 * then adds the banner.
 */
#include "info/YouYuanHeadCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TableView.h"
#include "widgets/LayoutCell.h"

const QString YouYuanHeadCell::kLayoutName = QStringLiteral("YouYuanHeadCell");
const QString YouYuanHeadCell::kReuseIdentifier = QStringLiteral("youYuanHeadCell");

YouYuanHeadCell::YouYuanHeadCell()
    : TableViewCell(Style::Default, kReuseIdentifier)
{
}

void YouYuanHeadCell::registerDefaultLayout()
{
    platform::LayoutRegistry::shared().add(kLayoutName, [](QObject *) -> platform::View * {
        auto *cell = new YouYuanHeadCell;
        cell->setFrame(QRectF(0, 0, 320, 110));
        cell->setSelectionStyle(SelectionStyle::None);
        platform::View *content = cell->contentView();
        // The banner is a background view behind the content, so an opaque content view would hide
        // it.
        content->setBackgroundColor(Qt::transparent);
        cell->m_schoolNameLab = new platform::Label(QRectF(20, 62, 280, 30));
        cell->m_schoolNameLab->setFont(platform::Font::boldSystem(18));
        cell->m_schoolNameLab->setTextColor(Qt::white);
        cell->m_schoolNameLab->setBackgroundColor(Qt::transparent);
        content->addSubview(cell->m_schoolNameLab);
        // Must follow setFrame, because the banner takes its size from the cell's bounds.
        cell->awakeFromLayout();
        return cell;
    });
}

void YouYuanHeadCell::awakeFromLayout()
{
    auto *banner = new platform::ImageView(bounds(), platform::Image::named(QStringLiteral("wode_bg.png")));
    banner->setContentMode(platform::ContentMode::ScaleAspectFill);
    // Aspect fill can scale the picture beyond the 320 x 110 row; clipping keeps the excess off
    // neighbouring rows.
    banner->setClipsToBounds(true);
    setBackgroundView(banner);
}

YouYuanHeadCell *YouYuanHeadCell::discoveryCell()
{
    return LayoutCell::load<YouYuanHeadCell>(kLayoutName, &YouYuanHeadCell::registerDefaultLayout);
}

YouYuanHeadCell *YouYuanHeadCell::discoveryCellWithTableView(platform::TableView *tableView)
{
    return LayoutCell::dequeueOr<YouYuanHeadCell>(tableView, kReuseIdentifier, &YouYuanHeadCell::discoveryCell);
}
