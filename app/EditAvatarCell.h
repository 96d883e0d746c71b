#pragma once

#include "widgets/BaseCell.h"

namespace platform {
class ImageView;
class Label;
} // namespace platform

// A picture row: "头像" on the left, the round picture on the right, on a white card.
class EditAvatarCell : public BaseCell {
    Q_OBJECT
public:
    explicit EditAvatarCell(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    platform::Label *avatarLbl = nullptr;
    platform::ImageView *avatarIv = nullptr;

protected:
    void layoutSubviews() override;
};
