#pragma once

#include "platform/ui/IndexPath.h"

#include <optional>

namespace platform {

class PopoverList;
class TableViewCell;

// The rows of a popover list and what it tells its owner.
class PopoverListDelegate {
public:
    virtual ~PopoverListDelegate() = default;
    virtual int popoverListNumberOfRows(PopoverList &list, int section) = 0;
    // Dequeue from list.listView() or make a new cell; the list takes it.
    virtual TableViewCell *popoverListCellForRow(PopoverList &list, const IndexPath &path) = 0;
    virtual std::optional<qreal> popoverListHeightForRow(PopoverList &list, const IndexPath &path) { return std::nullopt; }
    virtual void popoverListDidSelectRow(PopoverList &list, const IndexPath &path) {}
    virtual void popoverListDidDeselectRow(PopoverList &list, const IndexPath &path) {}
    // The done button was tapped; the list closes after this.
    virtual void popoverListDoneButtonAction(PopoverList &list) {}
    // A touch outside the list closed it.
    virtual void popoverListCancelButtonAction(PopoverList &list) {}
};

} // namespace platform
