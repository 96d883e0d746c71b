#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/GridViewDelegate.h"

namespace platform {

// A grid whose rows hold a fixed number of cells, asked for by row and column: cell n
// stands at row n / columns, column n % columns. Columns keep the widths the delegate
// gives, side by side from the left edge.
class GridView : public CollectionView, private CollectionViewDataSource, private CollectionViewDelegate {
    Q_OBJECT
public:
    explicit GridView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    void setGridDelegate(GridViewDelegate *delegate) { m_gridDelegate = delegate; }
    GridViewDelegate *gridDelegate() const { return m_gridDelegate.get(); }
    void reloadData() override;

    CollectionViewCell *cellAt(int row, int column) const;
    // The cell under a point of the grid's own coordinates, as (row, column).
    std::optional<std::pair<int, int>> cellIndexAt(const QPointF &point) const;

private:
    int numberOfItems(CollectionView &view, int section) override;
    CollectionViewCell *cellForItem(CollectionView &view, const IndexPath &path) override;
    std::optional<QSizeF> sizeForItem(CollectionView &view, const IndexPath &path) override;
    void didSelectItem(CollectionView &view, const IndexPath &path) override;
    int columns() const;

    DelegatePointer<GridViewDelegate> m_gridDelegate;
    int m_columns = 1;
};

} // namespace platform
