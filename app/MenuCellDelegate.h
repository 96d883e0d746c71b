#pragma once

class MenuCell;

// Hears a menu row's switch change.
class MenuCellDelegate {
public:
    virtual ~MenuCellDelegate() = default;
    virtual void menuCellDataWithinfo(MenuCell *cell) {}
};
