#pragma once

#include "square/SquareCardCell.h"

// A small grid item of the resource square: the picture card with the play count under the
// name. Its views come from the layout "SquareSmallCell".
class SquareSmallCell : public SquareCardCell {
    Q_OBJECT
public:
    static const QString kLayoutName;

    // The cell the layout makes, placed at `frame`, so a grid can register the class's
    // factory; null when the layout's object is not a SquareSmallCell.
    static SquareSmallCell *initWithFrame(const QRectF &frame);
    // (Re)installs the app's own "SquareSmallCell" layout.
    static void registerDefaultLayout();

    platform::Label *piayLabel() const { return m_piayLabel; }
    platform::Label *numLabel() const { return m_numLabel; }

private:
    SquareSmallCell() = default;

    QPointer<platform::Label> m_piayLabel;
    QPointer<platform::Label> m_numLabel;
};
