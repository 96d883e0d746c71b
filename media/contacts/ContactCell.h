#pragma once

// One contact row of the address book: head picture, name, phone, and the text and call
// buttons at the right.

#include "platform/ui/TableViewCell.h"

class CustomButton;
namespace platform {
class ImageView;
class Label;
} // namespace platform

class ContactCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier; // "themeListCell"
    static constexpr qreal kRowHeight = 80;

    explicit ContactCell(qreal width);

    platform::ImageView *photoImage = nullptr;
    platform::Label *titleLabel = nullptr;
    platform::Label *subTitleLabel = nullptr;
    platform::Label *timeLabel = nullptr;
    CustomButton *dialButton = nullptr;
    CustomButton *mailButtton = nullptr;
};
