/*
 * Presents a flat list of items in one section as rows and columns. The grid is its own data
 * source and delegate: it turns each item index into a row and column and passes the question to
 * the grid delegate. The column count is cached by reloadData(), so a changed count takes effect
 * only after a reload.
 */
#include "platform/ui/GridView.h"

#include "platform/ui/CollectionViewCell.h"

namespace platform {

GridView::GridView(const QRectF &frame, QWidget *parent)
    : CollectionView(frame, parent)
{
    layout().minimumInteritemSpacing = 0;
    layout().minimumLineSpacing = 0;
    layout().sectionInset = QMarginsF();
    setDataSource(this);
    setDelegate(this);
}

int GridView::columns() const
{
    return std::max(1, m_columns);
}

void GridView::reloadData()
{
    GridViewDelegate *delegate = m_gridDelegate.get();
    // The count is stored before the base class reloads, so that indices are split by the new
    // value; less than one column would mean dividing by zero.
    m_columns = delegate ? std::max(1, delegate->numberOfColumns(*this)) : 1;
    layout().itemsPerLine = m_columns;
    CollectionView::reloadData();
}

int GridView::numberOfItems(CollectionView &, int)
{
    GridViewDelegate *delegate = m_gridDelegate.get();
    return delegate ? std::max(0, delegate->numberOfCells(*this)) : 0;
}

CollectionViewCell *GridView::cellForItem(CollectionView &, const IndexPath &path)
{
    GridViewDelegate *delegate = m_gridDelegate.get();
    // With 3 columns, item 7 is row 7 / 3 = 2, column 7 % 3 = 1.
    return delegate ? delegate->cellFor(*this, path.item() / columns(), path.item() % columns()) : nullptr;
}

std::optional<QSizeF> GridView::sizeForItem(CollectionView &, const IndexPath &path)
{
    GridViewDelegate *delegate = m_gridDelegate.get();
    if (!delegate)
        return std::nullopt;
    return QSizeF(delegate->widthForColumn(*this, path.item() % columns()),
                  delegate->heightForRow(*this, path.item() / columns()));
}

void GridView::didSelectItem(CollectionView &, const IndexPath &path)
{
    // A grid keeps no selection of its own; the delegate marks what was chosen.
    deselectItem(path);
    if (GridViewDelegate *delegate = m_gridDelegate.get())
        delegate->didSelect(*this, path.item() / columns(), path.item() % columns());
}

CollectionViewCell *GridView::cellAt(int row, int column) const
{
    // The reverse mapping: row 2, column 1 of 3 gives item 7. The column must be below the count,
    // or the index falls in a later row.
    return CollectionView::cellForItem(IndexPath{0, row * m_columns + column});
}

std::optional<std::pair<int, int>> GridView::cellIndexAt(const QPointF &point) const
{
    // Adding the scroll offset turns the visible point into a content position.
    const std::optional<IndexPath> path = indexPathForItemAt(point + contentOffset());
    if (!path)
        return std::nullopt;
    return std::make_pair(path->item() / std::max(1, m_columns), path->item() % std::max(1, m_columns));
}

} // namespace platform
