#pragma once

#include <QColor>

namespace platform {

// Colour helpers in the phone's terms: components 0-255 with alpha 0-1, grey levels.
class Color {
public:
    static QColor rgb(int r, int g, int b, qreal alpha = 1.0);
    static QColor white(qreal level, qreal alpha = 1.0);
    // "#RRGGBB" or "RRGGBB"; an unreadable text gives an invalid colour.
    static QColor hex(const QString &text, qreal alpha = 1.0);
    static QColor clear() { return QColor(0, 0, 0, 0); }

    // The kit's own colours, named once: the tint of buttons, bar items and checkmarks,
    // the red of delete buttons and badges, and the hairline between rows.
    static QColor tint(qreal alpha = 1.0) { return rgb(0, 122, 255, alpha); }
    static QColor destructive() { return rgb(255, 59, 48); }
    static QColor separator() { return rgb(200, 199, 204); }

    // The phone's named greys are exact fractions of white (128, 170 and 85 in eight bits),
    // darker than the toolkit's own named greys, which are not the same colours.
    static QColor gray(qreal alpha = 1.0) { return white(0.5, alpha); }
    static QColor lightGray(qreal alpha = 1.0) { return white(2.0 / 3, alpha); }
    static QColor darkGray(qreal alpha = 1.0) { return white(1.0 / 3, alpha); }
};

} // namespace platform
