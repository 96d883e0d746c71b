#pragma once

// A child's row on the teacher's pick-up list: head photo, name, the summary event's line
// and state icon; expanded, a white panel under it with the four event tiles. The tiles
// and the panel exist in every cell and are only shown or hidden.

#include "platform/ui/TableViewCell.h"

#include <array>

class CustomImageView;
class SafePickTeacherView;
namespace platform {
class ImageView;
class Label;
} // namespace platform

class TeacherSafePickCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier;  // "TeacherSafePickCelllIdentifier"
    static constexpr qreal kRowHeight = 65;
    static constexpr qreal kExpandedHeight = 315;

    // `indexWidth`: the room the list's section index takes at the right edge, which the
    // expanded panel keeps clear of.
    explicit TeacherSafePickCell(qreal width = 320, qreal indexWidth = 0);

    // Shows the expanded parts or hides them.
    void bindDataWithSelect(bool selected);

    CustomImageView *backView = nullptr;
    platform::ImageView *avatar = nullptr;
    platform::Label *username = nullptr;
    platform::Label *timeLabel = nullptr;
    CustomImageView *isCreditImageV = nullptr;
    platform::ImageView *rightLineImage = nullptr;
    platform::View *bottomBackView = nullptr;
    std::array<SafePickTeacherView *, 4> images{};
    platform::ImageView *bottom1ShadowImage = nullptr;
};
