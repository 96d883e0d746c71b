#pragma once

#include "platform/ui/CollectionViewCell.h"

namespace platform {
class ImageView;
class Label;
} // namespace platform

// An 80 x 90 grid cell for choosing a person or a class: a round head picture with a check
// mark over its lower right and the name below. The cell takes every touch on it.
class HeadGridViewCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    // Whatever frame is asked for, the cell is 80 x 90 at the origin.
    explicit HeadGridViewCell(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    platform::ImageView *headImage() const { return m_headImage; }
    platform::ImageView *confirmButtonImage() const { return m_confirmButtonImage; }
    platform::Label *userNameLabel() const { return m_userNameLabel; }

private:
    platform::ImageView *m_headImage;
    platform::ImageView *m_confirmButtonImage;
    platform::Label *m_userNameLabel;
};
