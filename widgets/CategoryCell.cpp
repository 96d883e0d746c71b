/*
 * Describes the cell's views in a builder registered under a layout name, and makes cells by
 * loading that layout. cellWithFrame hands the registration function to the loader together with
 * the name.
 */
#include "widgets/CategoryCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/LayoutRegistry.h"
#include "widgets/LayoutCell.h"

const QString CategoryCell::kLayoutName = QStringLiteral("CategoryCell");

CategoryCell::CategoryCell(const QRectF &frame)
    : CollectionViewCell(frame)
{
}

void CategoryCell::registerDefaultLayout()
{
    platform::LayoutRegistry::shared().add(kLayoutName, [](QObject *) -> platform::View * {
        auto *cell = new CategoryCell(QRectF(0, 0, 145, 120));
        platform::View *content = cell->contentView();
        cell->m_backImage = new platform::ImageView(QRectF(0, 0, 145, 120));
        cell->m_backImage->setBackgroundColor(platform::Color::rgb(240, 240, 240));
        // Four points in on each side of the 145 by 120 cell: 145 - 8 = 137 and 120 - 8 = 112.
        cell->m_imageView = new platform::ImageView(QRectF(4, 4, 137, 112));
        cell->m_imageView->setContentMode(platform::ContentMode::ScaleAspectFill);
        cell->m_imageView->setClipsToBounds(true);
        // The band ends at 92 + 24 = 116, level with the picture's bottom edge at 4 + 112.
        cell->m_titleBackImage = new platform::ImageView(QRectF(4, 92, 137, 24));
        cell->m_titleBackImage->setBackgroundColor(platform::Color::rgb(0, 0, 0, 0.4));
        cell->m_titleLabel = new platform::Label(QRectF(8, 92, 129, 24));
        cell->m_titleLabel->setFont(platform::Font::system(13));
        cell->m_titleLabel->setTextColor(Qt::white);
        // The order is the stacking order: the title must come after its band, and the band after
        // the picture.
        for (platform::View *part : {static_cast<platform::View *>(cell->m_backImage.data()), static_cast<platform::View *>(cell->m_imageView.data()),
                                     static_cast<platform::View *>(cell->m_titleBackImage.data()), static_cast<platform::View *>(cell->m_titleLabel.data())})
            content->addSubview(part);
        return cell;
    });
}

CategoryCell *CategoryCell::cellWithFrame(const QRectF &frame)
{
    CategoryCell *cell = LayoutCell::load<CategoryCell>(kLayoutName, &CategoryCell::registerDefaultLayout);
    // An empty frame keeps the layout's own size.
    if (cell && !frame.isEmpty())
        cell->setFrame(frame);
    return cell;
}
