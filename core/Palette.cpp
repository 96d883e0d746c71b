/*
 * Supplies fixed colours, fonts, sizes and image names, with no stored state. Images are given by
 * name, so loading them is left to the caller.
 */
#include "core/Palette.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

using platform::Color;
using platform::Font;

QColor Palette::screenBackground()
{
    return Color::rgb(236, 246, 245, 1.0);
}

QColor Palette::titleText()
{
    return Qt::white;
}

QFont Palette::titleFont()
{
    return Font::boldSystem(18);
}

QSizeF Palette::titleLabelSize()
{
    return QSizeF(100, 49);
}

QColor Palette::navigationBackground()
{
    // An opaque light grey: 0.95 is the grey level, about 242 of 255, and 1.0 the alpha.
    return Color::white(0.95, 1.0);
}

QString Palette::navigationBarImage()
{
    return QStringLiteral("title_bar_bg_7.png");
}

QString Palette::navigationBarImageOld()
{
    return QStringLiteral("title_bar_bg.png");
}

QColor Palette::tabTitle()
{
    return Qt::black;
}

QColor Palette::tabTitleSelected()
{
    return Color::rgb(94, 213, 63, 1.0);
}

QString Palette::tabBarImageOld()
{
    return QStringLiteral("tar_bg.png");
}

double Palette::headCornerRadius()
{
    return 5;
}

double Palette::headBorderWidth()
{
    return 1;
}

QColor Palette::headBorder()
{
    return Qt::white;
}
