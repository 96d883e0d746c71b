#pragma once

// A pick-up header row: the child's head photo with a green border, name, time and punch
// labels and a phone button between a top and a bottom shadow. No screen shows it.

#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

class SafePickUpHeaderCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SafePickUpHeaderCell(const QString &reuseIdentifier = {});

    platform::ImageView *avatar = nullptr;
    platform::Label *nameLabel = nullptr;
    platform::Label *timeLabel = nullptr;
    platform::Label *punchLabel = nullptr;
    platform::Button *phoneButton = nullptr;
};
