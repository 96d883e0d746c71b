#pragma once

// The app's colours, fonts and sizes, named once; screens take them from here.

#include <QColor>
#include <QFont>
#include <QSizeF>

class Palette {
public:
    Palette() = delete;

    // Every screen's background (RGB 236, 246, 245).
    static QColor screenBackground();
    // The centred title in the navigation bar: white, bold 18 pt, in a 100 x 49-pt label.
    static QColor titleText();
    static QFont titleFont();
    static QSizeF titleLabelSize();

    // Navigation controller: the view behind the bar (white 0.95) and the bar's background
    // image on this system and on the older one.
    static QColor navigationBackground();
    static QString navigationBarImage();
    static QString navigationBarImageOld();

    // Tab bar: black titles, the selected one green (RGB 94, 213, 63).
    static QColor tabTitle();
    static QColor tabTitleSelected();
    static QString tabBarImageOld();

    // The round head picture of the chat cells: 5-pt corners, a 1-pt white border.
    static double headCornerRadius();
    static double headBorderWidth();
    static QColor headBorder();
};
