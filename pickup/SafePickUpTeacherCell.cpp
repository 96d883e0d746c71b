/*
 * Builds a fixed panel of 300 x 230 with four event tiles and leaves them unfilled; the caller
 * gives each its event through images.
 */
#include "pickup/SafePickUpTeacherCell.h"

#include "pickup/SafePickTeacherView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

SafePickUpTeacherCell::SafePickUpTeacherCell(const QString &reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier)
{
    setFrame(QRectF(0, 0, 320, 250));
    setBackgroundColor(Qt::transparent);
    platform::View *content = contentView();
    auto *back = new platform::View(QRectF(10, 0, 300, 230));
    back->setBackgroundColor(Qt::white);
    content->addSubview(back);
    for (const qreal x : {10.0, 309.0}) {
        auto *line = new platform::View(QRectF(x, 0, 1, 230));
        line->setBackgroundColor(QColor(220, 220, 220));
        content->addSubview(line);
    }
    // The tiles are 135 x 110 with gaps of 10: columns span 20 to 155 and 165 to 300, rows 0 to
    // 110 and 120 to 230, the panel's bottom edge.
    const QPointF origins[] = {{20, 0}, {165, 0}, {20, 120}, {165, 120}};
    for (int i = 0; i < 4; ++i) {
        images[i] = new SafePickTeacherView(QRectF(origins[i], QSizeF(135, 110)));
        images[i]->setTag(i);
        content->addSubview(images[i]);
    }
    content->addSubview(new platform::ImageView(QRectF(7.5, 230, 305, 10), platform::Image::named(QStringLiteral("bottom_shadow_bg.png"))));
}
