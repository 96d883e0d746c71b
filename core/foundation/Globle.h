#pragma once

#include <QColor>
#include <QString>

// A shared holder of three sizes, and colours from hex texts.
class Globle {
public:
    static Globle &shareInstance();

    // "RRGGBB" read as a hex number (an optional "0x" in front; reading stops at the first
    // character that is not a hex digit); opaque black when nothing can be read.
    static QColor colorFromHexRGB(const QString &text);

    float globleWidth = 0;
    float globleHeight = 0;
    float globleAllHeight = 0;

private:
    Globle() = default;
};
