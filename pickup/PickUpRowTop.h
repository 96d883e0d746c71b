#pragma once

// The top of a pick-up row, the same on the teacher's and the parent's lists: the white
// 65-pt band that carries the row's index path, the head photo, the name, the event line
// in green, and the grey rule under them.

#include <QtGlobal>

class CustomImageView;
namespace platform {
class ImageView;
class Label;
class View;
} // namespace platform

struct PickUpRowTop {
    CustomImageView *backView = nullptr;
    platform::ImageView *avatar = nullptr;
    platform::Label *username = nullptr;
    platform::Label *timeLabel = nullptr;
    platform::ImageView *rightLineImage = nullptr;

    // Builds the views into `content` of a row `width` points wide; `beforeRule` is added
    // between the line and the rule (the row's state icon or button).
    static PickUpRowTop build(platform::View *content, qreal width, platform::View *beforeRule);
};
