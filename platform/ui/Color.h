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
};

} // namespace platform
