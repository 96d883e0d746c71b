#pragma once

#include "square/SquareCardCell.h"

// A wide grid item of the resource square: the picture card with a large picture. Its
// views come from the layout "SquareBigCell".
class SquareBigCell : public SquareCardCell {
    Q_OBJECT
public:
    static const QString kLayoutName;

    // The cell the layout makes, placed at `frame`; null when the layout's object is not a
    // SquareBigCell.
    static SquareBigCell *initWithFrame(const QRectF &frame);
    // (Re)installs the app's own "SquareBigCell" layout.
    static void registerDefaultLayout();

private:
    SquareBigCell() = default;
};
