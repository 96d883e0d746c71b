#pragma once

#include "widgets/QNUnitTileView.h"

// The app's day tile: the lunar text in the bottom fifth, the event count in the top right
// corner, and both texts coloured by the day's state.
class QNMOXLUnitTileView : public QNUnitTileView {
    Q_OBJECT
public:
    explicit QNMOXLUnitTileView(const QRectF &frame = {}, QWidget *parent = nullptr);

    void updateUnitTileViewShowing(bool otherUnit, bool selected, bool today, qint64 eventsCount) override;

    // The state colours, first rule that holds wins.
    static QColor otherUnitColor();
    static QColor selectedColor();
    static QColor todayColor();
    static QColor dayColor();
};
