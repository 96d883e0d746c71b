/*
 * Sets up a square button whose corner radius, half its side, makes it a circle; at size 40 the
 * radius is 20 and the font size 27.2.
 */
#include "platform/ui/PanelCloseButton.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace platform {

PanelCloseButton::PanelCloseButton(qreal size, QWidget *parent)
    : Button(QRectF(0, 0, size, size), Type::Custom, parent)
{
    setTitle(QStringLiteral("×"));
    setTitleFont(Font::boldSystem(size * 0.68));
    setTitleColor(Qt::white);
    setBackgroundColor(Color::white(0.1));
    setCornerRadius(size / 2);
    setBorderWidth(2);
    setBorderColor(Qt::white);
}

} // namespace platform
