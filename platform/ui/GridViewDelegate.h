#pragma once

#include <QtGlobal>

namespace platform {

class CollectionViewCell;
class GridView;

// The cells of a grid of fixed columns, by row and column, and taps on them.
class GridViewDelegate {
public:
    virtual ~GridViewDelegate() = default;
    virtual int numberOfColumns(GridView &grid) = 0;
    virtual int numberOfCells(GridView &grid) = 0;
    virtual qreal widthForColumn(GridView &grid, int column) = 0;
    virtual qreal heightForRow(GridView &grid, int row) = 0;
    // Dequeue from the grid or make a new cell; the grid takes it.
    virtual CollectionViewCell *cellFor(GridView &grid, int row, int column) = 0;
    virtual void didSelect(GridView &grid, int row, int column) {}
};

} // namespace platform
