/*
 * Registers a layout that builds the small card in code, adding a caption and a number label to
 * what buildCard sets up, and makes cells from that layout at a given frame.
 */
#include "square/SquareSmallCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/LayoutRegistry.h"
#include "widgets/LayoutCell.h"

const QString SquareSmallCell::kLayoutName = QStringLiteral("SquareSmallCell");

void SquareSmallCell::registerDefaultLayout()
{
    platform::LayoutRegistry::shared().add(kLayoutName, [](QObject *) -> platform::View * {
        auto *cell = new SquareSmallCell;
        cell->buildCard({QSizeF(145, 140), 90, 20, QRectF(6, 93, 133, 20), QRectF(74, 116, 32, 20),
                         QRectF(108, 116, 32, 20), 13});
        // Both labels share the row at y 116 with the last two card rectangles: 6 to 36, 36 to 72,
        // 74 to 106 and 108 to 140, so none overlap within the 145 width.
        cell->m_piayLabel = new platform::Label(QRectF(6, 116, 30, 20), QStringLiteral("播放:"));
        cell->m_numLabel = new platform::Label(QRectF(36, 116, 36, 20));
        for (platform::Label *label : {cell->m_piayLabel.data(), cell->m_numLabel.data()}) {
            label->setFont(platform::Font::system(11));
            label->setTextColor(platform::Color::rgb(136, 136, 136));
            label->setBackgroundColor(platform::Color::clear());
            cell->contentView()->addSubview(label);
        }
        return cell;
    });
}

SquareSmallCell *SquareSmallCell::initWithFrame(const QRectF &frame)
{
    return LayoutCell::loadWithFrame<SquareSmallCell>(kLayoutName, &SquareSmallCell::registerDefaultLayout, frame);
}
