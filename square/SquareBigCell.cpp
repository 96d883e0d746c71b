/*
 * Registers a layout that builds the wide card and creates cells by loading that layout by name,
 * so the views come from whichever layout is registered.
 */
#include "square/SquareBigCell.h"

#include "platform/ui/LayoutRegistry.h"
#include "widgets/LayoutCell.h"

const QString SquareBigCell::kLayoutName = QStringLiteral("SquareBigCell");

void SquareBigCell::registerDefaultLayout()
{
    platform::LayoutRegistry::shared().add(kLayoutName, [](QObject *) -> platform::View * {
        auto *cell = new SquareBigCell;
        // The name (from y 136) and the buttons (from y 143) lie below the 130 high picture.
        cell->buildCard({QSizeF(300, 180), 130, 24, QRectF(8, 136, 190, 38), QRectF(212, 143, 40, 24),
                         QRectF(254, 143, 40, 24), 15});
        return cell;
    });
}

SquareBigCell *SquareBigCell::initWithFrame(const QRectF &frame)
{
    return LayoutCell::loadWithFrame<SquareBigCell>(kLayoutName, &SquareBigCell::registerDefaultLayout, frame);
}
