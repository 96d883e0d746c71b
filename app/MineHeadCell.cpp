/*
 * Builds the profile header row in code and hands it out as a new or a reused cell.
 * registerDefaultLayout installs a factory that creates the cell, fills its outlets and then calls
 * awakeFromLayout for the parts that depend on them. Later layout passes keep the banner as large
 * as the row.
 */
#include "app/MineHeadCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "widgets/LayoutCell.h"

const QString MineHeadCell::kLayoutName = QStringLiteral("MineHeadCell");
const QString MineHeadCell::kReuseIdentifier = QStringLiteral("mineHeadCell");

MineHeadCell::MineHeadCell()
    : TableViewCell(Style::Default, kReuseIdentifier)
{
}

void MineHeadCell::registerDefaultLayout()
{
    platform::LayoutRegistry::shared().add(kLayoutName, [](QObject *) -> platform::View * {
        auto *cell = new MineHeadCell;
        cell->setFrame(QRectF(0, 0, 320, 130));
        platform::View *content = cell->contentView();
        // At y 28 the 74-point picture is centred in the 130-point row: (130 - 74) / 2 = 28.
        cell->m_userImagV = new platform::ImageView(QRectF(20, 28, 74, 74));
        cell->m_userImagV->setContentMode(platform::ContentMode::ScaleAspectFill);
        cell->m_userImagV->setBorderWidth(2);
        cell->m_userImagV->setBorderColor(Qt::white);
        cell->m_phoneLab = new platform::Label(QRectF(108, 40, 200, 26));
        cell->m_phoneLab->setFont(platform::Font::boldSystem(18));
        cell->m_phoneLab->setTextColor(Qt::white);
        cell->m_schoolNameLab = new platform::Label(QRectF(108, 100, 202, 24));
        cell->m_schoolNameLab->setFont(platform::Font::system(13));
        cell->m_schoolNameLab->setTextColor(Qt::white);
        for (platform::View *view : {static_cast<platform::View *>(cell->m_phoneLab.data()),
                                     static_cast<platform::View *>(cell->m_schoolNameLab.data())})
            view->setBackgroundColor(Qt::transparent);
        content->setBackgroundColor(Qt::transparent);
        content->addSubview(cell->m_userImagV);
        content->addSubview(cell->m_phoneLab);
        content->addSubview(cell->m_schoolNameLab);
        // Must come after the outlets are set, because awakeFromLayout uses m_userImagV without a
        // check.
        cell->awakeFromLayout();
        return cell;
    });
}

void MineHeadCell::awakeFromLayout()
{
    // Half the height of a square picture makes a circle, here 74 / 2 = 37. Clipping is what cuts
    // the picture to that shape.
    m_userImagV->setCornerRadius(m_userImagV->frame().height() / 2);
    m_userImagV->setClipsToBounds(true);
    m_background = new platform::ImageView(QRectF(QPointF(0, 0), frame().size()),
                                           platform::Image::named(QStringLiteral("pindrelback.jpg")));
    m_background->setContentMode(platform::ContentMode::ScaleAspectFill);
    // Index 0 puts the banner behind the content view, whose transparent background lets it show
    // through.
    insertSubview(m_background, 0);
}

void MineHeadCell::layoutSubviews()
{
    // The row may get another size than the 320 by 130 it was built with, so the banner follows
    // the bounds. It is null until awakeFromLayout has run, and a layout pass before that must not
    // touch it.
    TableViewCell::layoutSubviews();
    if (m_background)
        m_background->setFrame(bounds());
}

MineHeadCell *MineHeadCell::discoveryCell()
{
    return LayoutCell::load<MineHeadCell>(kLayoutName, &MineHeadCell::registerDefaultLayout);
}

MineHeadCell *MineHeadCell::discoveryCellWithTableView(platform::TableView *tableView)
{
    return LayoutCell::dequeueOr<MineHeadCell>(tableView, kReuseIdentifier, &MineHeadCell::discoveryCell);
}
