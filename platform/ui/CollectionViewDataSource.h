#pragma once

#include "platform/ui/IndexPath.h"

namespace platform {

class CollectionView;
class CollectionViewCell;
class View;

// Where a grid gets its items. The cell comes from CollectionView::dequeueReusableCell().
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView &view) { return 1; }
    virtual int numberOfItems(CollectionView &view, int section) = 0;
    virtual CollectionViewCell *cellForItem(CollectionView &view, const IndexPath &path) = 0;
    // The header band of a section (its height is the layout's header height); made for
    // each showing, deleted by the grid once it leaves the screen.
    virtual View *viewForHeader(CollectionView &view, int section) { return nullptr; }
};

} // namespace platform
