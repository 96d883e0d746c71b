#pragma once

// An attendance row with every part and no data: a rounded white back view, head photo,
// name, grade, time and punch labels, four hint labels, arrival and absent labels, a phone
// button and the bottom shadow, all with empty frames. No screen shows it.

#include "platform/ui/TableViewCell.h"

#include <array>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

class FirstCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit FirstCell(const QString &reuseIdentifier = {});

    platform::View *backView = nullptr;
    platform::ImageView *avatar = nullptr;
    platform::Label *nameLabel = nullptr;
    platform::Label *gradeLabel = nullptr;
    platform::Label *timeLabel = nullptr;
    platform::Label *punchLabel = nullptr;
    std::array<platform::Label *, 4> hintLabels{};
    platform::Label *arrivalLabel = nullptr;
    platform::Label *absentLabel = nullptr;
    platform::Button *phoneButton = nullptr;
    platform::ImageView *shadowImage = nullptr;
};
