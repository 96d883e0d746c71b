#pragma once

// One of the four events of the child's day on the parent's pick-up screen: the child's
// photo and name, the event line, the punch-state button; expanded, the event's photo on
// a white panel under it.

#include "platform/ui/TableViewCell.h"

class CustomImageView;
namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

class ParentsSafePickCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier;  // "ParentsSafePickCelllIdentifier"
    static constexpr qreal kRowHeight = 65;
    static constexpr qreal kExpandedHeight = 295;

    explicit ParentsSafePickCell(qreal width = 320);

    // Shows the expanded parts or hides them.
    void bindDataWithSelect(bool selected);

    CustomImageView *backView = nullptr;
    platform::ImageView *avatar = nullptr;
    platform::Label *username = nullptr;
    platform::Label *timeLabel = nullptr;
    platform::Button *phoneButton = nullptr;
    platform::ImageView *rightLineImage = nullptr;
    platform::View *bottomBackView = nullptr;
    CustomImageView *imageV = nullptr;
    platform::ImageView *bottom1ShadowImage = nullptr;
};
