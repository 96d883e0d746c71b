#pragma once

#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/DelegatePointer.h"
#include "platform/ui/ListScrollView.h"

#include <QHash>
#include <QMap>
#include <QPointer>

#include <functional>
#include <optional>

namespace platform {

class CollectionViewCell;

// A scrolling grid laid out by a flow layout. As with tables, only the items on screen have
// cells; cells come from factories registered by identifier and are reused.
class CollectionView : public ListScrollView {
    Q_OBJECT
public:
    using CellFactory = std::function<CollectionViewCell *()>;

    explicit CollectionView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);
    ~CollectionView() override;

    CollectionViewFlowLayout &layout() { return m_layout; }
    void setDataSource(CollectionViewDataSource *dataSource) { m_dataSource = dataSource; }
    void setDelegate(CollectionViewDelegate *delegate) { m_delegate = delegate; }
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }

    void registerCell(const QString &identifier, CellFactory factory);
    // A pooled cell of the identifier, or a new one from its factory (a plain cell when
    // none is registered).
    CollectionViewCell *dequeueReusableCell(const QString &identifier, const IndexPath &path);

    virtual void reloadData();
    int numberOfSections() const { return m_layout.sectionCount(); }
    int numberOfItems(int section) const { return m_layout.itemCount(section); }
    CollectionViewCell *cellForItem(const IndexPath &path) const { return m_visible.value(path); }
    QList<CollectionViewCell *> visibleCells() const { return m_visible.values(); }
    QList<IndexPath> indexPathsForVisibleItems() const { return m_visible.keys(); }
    std::optional<IndexPath> indexPathForItemAt(const QPointF &contentPoint) const { return m_layout.itemAt(contentPoint); }
    QRectF rectForItem(const IndexPath &path) const { return m_layout.itemRect(path); }
    View *headerViewForSection(int section) const { return m_headers.value(section); }

    QList<IndexPath> indexPathsForSelectedItems() const;
    void selectItem(const IndexPath &path);
    void deselectItem(const IndexPath &path, bool animated = false);
    void scrollToItem(const IndexPath &path, bool animated);

    // A person's tap at a point of the grid's own coordinates.
    void tapAt(const QPointF &point);

protected:
    void layoutSubviews() override;
    void scrollEvent(ScrollEvent event) override;
    int visibleCellCount() const override { return int(m_visible.size()); }
    std::optional<IndexPath> pressableRowAt(const QPointF &point) const override;
    void showPressed(const IndexPath &path, bool pressed) override;

private:
    void layoutVisible();

    DelegatePointer<CollectionViewDataSource> m_dataSource;
    DelegatePointer<CollectionViewDelegate> m_delegate;
    CollectionViewFlowLayout m_layout;
    QHash<QString, CellFactory> m_factories;
    QMap<IndexPath, CollectionViewCell *> m_visible;
    QHash<int, QPointer<View>> m_headers;
    std::optional<IndexPath> m_selected;
    bool m_allowsSelection = true;
    bool m_loaded = false;
    bool m_inLayout = false;
    qreal m_laidOutWidth = -1;
};

} // namespace platform
