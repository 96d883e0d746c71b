#pragma once

#include "platform/ui/IndexPath.h"

#include <QSizeF>

#include <optional>

namespace platform {

class CollectionView;

// Sizes for the flow layout and what the grid tells about touches and scrolling; an empty
// optional means the layout's own value.
class CollectionViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;
    virtual std::optional<QSizeF> sizeForItem(CollectionView &view, const IndexPath &path) { return std::nullopt; }
    virtual std::optional<qreal> heightForHeader(CollectionView &view, int section) { return std::nullopt; }
    virtual void didSelectItem(CollectionView &view, const IndexPath &path) {}
    virtual void didDeselectItem(CollectionView &view, const IndexPath &path) {}
    virtual void didScroll(CollectionView &view) {}
    virtual void willBeginDragging(CollectionView &view) {}
    virtual void didEndDragging(CollectionView &view, bool willDecelerate) {}
    virtual void didEndDecelerating(CollectionView &view) {}
};

} // namespace platform
