#pragma once

// The expanded panel of a pick-up row on its own: four event tiles in two rows on a white
// panel, side lines and the bottom shadow. No screen shows it.

#include "platform/ui/TableViewCell.h"

#include <array>

class SafePickTeacherView;

class SafePickUpTeacherCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SafePickUpTeacherCell(const QString &reuseIdentifier = {});

    std::array<SafePickTeacherView *, 4> images{};
};
