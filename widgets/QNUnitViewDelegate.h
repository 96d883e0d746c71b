#pragma once

#include <QRectF>

#include <optional>

class QNUnitView;

// Tile sizes and frame changes of a calendar unit view; every method is optional.
class QNUnitViewDelegate {
public:
    virtual ~QNUnitViewDelegate() = default;
    virtual std::optional<double> heightOfUnitTileViewsInUnitView(QNUnitView *) { return std::nullopt; }
    virtual std::optional<double> widthOfUnitTileViewsInUnitView(QNUnitView *) { return std::nullopt; }
    // Inside the resize animation, with the new frame.
    virtual void unitViewUpdatingFrameTo(QNUnitView *, const QRectF &) {}
    // After the animation, with the frame it reached.
    virtual void unitViewUpdatedFrameTo(QNUnitView *, const QRectF &) {}
};
