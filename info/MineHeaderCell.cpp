/*
 * Builds the header row through a named layout, since the class has no public constructor.
 * registerDefaultLayout() hands the shared registry a function that makes the cell, creates its
 * picture and labels and places them in the content view. The same function ends with
 * awakeFromLayout(), which needs the frames already set.
 */
#include "info/MineHeaderCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRegistry.h"

const QString MineHeaderCell::kLayoutName = QStringLiteral("MineHeaderCell");

// Leaves the three view pointers null; the layout function fills them in before awakeFromLayout()
// reads the picture's frame.
MineHeaderCell::MineHeaderCell()
    : TableViewCell(Style::Default)
{
}

void MineHeaderCell::registerDefaultLayout()
{
    platform::LayoutRegistry::shared().add(kLayoutName, [](QObject *) -> platform::View * {
        auto *cell = new MineHeaderCell;
        cell->setFrame(QRectF(0, 0, 320, 120));
        cell->setSelectionStyle(SelectionStyle::None);
        platform::View *content = cell->contentView();
        content->setBackgroundColor(Qt::transparent);
        cell->m_userImagV = new platform::ImageView(QRectF(20, 25, 70, 70));
        cell->m_userImagV->setContentMode(platform::ContentMode::ScaleAspectFill);
        cell->m_userImagV->setBorderWidth(2);
        cell->m_userImagV->setBorderColor(Qt::white);
        cell->m_userImagV->setBackgroundColor(platform::Color::rgb(210, 232, 196));
        cell->m_phoneLab = new platform::Label(QRectF(105, 32, 200, 26));
        cell->m_phoneLab->setFont(platform::Font::boldSystem(18));
        cell->m_phoneLab->setTextColor(platform::Color::rgb(51, 51, 51));
        cell->m_schoolNameLab = new platform::Label(QRectF(105, 64, 200, 22));
        cell->m_schoolNameLab->setFont(platform::Font::system(14));
        cell->m_schoolNameLab->setTextColor(platform::Color::rgb(102, 102, 102));
        for (platform::Label *label : {cell->m_phoneLab.data(), cell->m_schoolNameLab.data()})
            label->setBackgroundColor(Qt::transparent);
        content->addSubview(cell->m_userImagV);
        content->addSubview(cell->m_phoneLab);
        content->addSubview(cell->m_schoolNameLab);
        // Comes last because it reads the picture's frame and the cell's bounds, both set above.
        cell->awakeFromLayout();
        return cell;
    });
}

void MineHeaderCell::awakeFromLayout()
{
    // Half the height as radius turns the square picture into a circle: 70 points high gives 35.
    m_userImagV->setCornerRadius(m_userImagV->frame().height() / 2);
    m_userImagV->setClipsToBounds(true);
    // Takes the bounds as they are at this moment, 320 x 120 in the default layout.
    auto *background = new platform::ImageView(bounds(), platform::Image::named(QStringLiteral("body_bg.png")));
    background->setContentMode(platform::ContentMode::ScaleToFill);
    setBackgroundView(background);
}
