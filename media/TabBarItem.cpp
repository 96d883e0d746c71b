/*
 * Draws a button as background, picture and title at fixed places instead of using the stock
 * button layout. The two static rectangle functions hold the geometry, and drawContent uses them
 * on every paint.
 */
#include "media/TabBarItem.h"

#include "platform/ui/Font.h"

#include <QPainter>

namespace {
constexpr qreal kImageSide = 45;
constexpr qreal kImageTop = 15;
constexpr qreal kTitleFromBottom = 30;
constexpr qreal kTabItemTitleHeight = 12;
}

TabBarItem::TabBarItem(const QRectF &frame, QWidget *parent)
    : platform::Button(frame, Type::Custom, parent)
{
    setTitleFont(platform::Font::system(12));
    setTitleColor(Qt::black);
}

QRectF TabBarItem::titleRectForContentRect(const QRectF &contentRect)
{
    // Counted from the bottom: in a 100-point button the title covers 70 to 82, below the
    // picture's 15 to 60.
    return QRectF(0, contentRect.height() - kTitleFromBottom, contentRect.width(), kTabItemTitleHeight);
}

QRectF TabBarItem::imageRectForContentRect(const QRectF &contentRect)
{
    return QRectF((contentRect.width() - kImageSide) / 2, kImageTop, kImageSide, kImageSide);
}

void TabBarItem::drawContent(QPainter &painter)
{
    // One state picks background, picture and title together. The title is drawn last, so it stays
    // readable where it overlaps the picture.
    const int state = controlState();
    const QRectF content = bounds();
    if (const platform::Image background = backgroundImage(state); !background.isNull())
        background.draw(painter, content);
    if (const platform::Image picture = image(state); !picture.isNull())
        picture.draw(painter, imageRectForContentRect(content));

    const QString text = title(state);
    if (text.isEmpty())
        return;
    QColor color = titleColor(state);
    // Pressed, the title dims the way every other button's does.
    if (state & Highlighted)
        color.setAlphaF(color.alphaF() * 0.4);
    painter.setPen(color);
    drawTitleLine(painter, titleRectForContentRect(content), text);
}
