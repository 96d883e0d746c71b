#pragma once

class QNUnitTileView;

// What a day tile reports to its grid.
class QNUnitTileViewDelegate {
public:
    virtual ~QNUnitTileViewDelegate() = default;
    virtual void tappedInPreviousUnitOnUnitTileView(QNUnitTileView *tile) = 0;
    virtual void tappedInSelectedUnitOnUnitTileView(QNUnitTileView *tile) = 0;
    virtual void tappedInNextUnitOnUnitTileView(QNUnitTileView *tile) = 0;
};
