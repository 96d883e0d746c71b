/*
 * Lays out one contact row once, in its constructor: a round photo and two text lines at the left,
 * a time text and two buttons at the right. It only builds and places the views; the texts, the
 * photo and the button actions are left to the holder of the cell, who reaches them through the
 * public pointers.
 */
#include "media/contacts/ContactCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/CustomButton.h"

const QString ContactCell::kReuseIdentifier = QStringLiteral("themeListCell");

// The left side has fixed positions and the right side is measured back from `width`. At 320 the
// name ends at x 210, the text button covers 220 to 245 and the call button 265 to 290, so a
// narrower row brings the buttons closer to the name.
ContactCell::ContactCell(qreal width)
    : platform::TableViewCell(Style::Default, kReuseIdentifier)
{
    setFrame(QRectF(0, 0, width, kRowHeight));
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    photoImage = new platform::ImageView(QRectF(10, 10, 60, 60));
    photoImage->setBackgroundColor(Qt::transparent);
    photoImage->setClipsToBounds(true);
    // Half of the 60 point side, which turns the square into a circle; the clipping set above cuts
    // the picture to it.
    photoImage->setCornerRadius(30);
    photoImage->setBorderWidth(2);
    photoImage->setBorderColor(QColor(237, 255, 222));
    contentView()->addSubview(photoImage);
    const auto label = [this](const QRectF &frame, qreal size, const QColor &color, Qt::Alignment alignment) {
        auto *l = new platform::Label(frame);
        l->setBackgroundColor(Qt::transparent);
        l->setFont(platform::Font::system(size));
        l->setTextColor(color);
        l->setTextAlignment(alignment);
        contentView()->addSubview(l);
        return l;
    };
    titleLabel = label(QRectF(80, 25, 130, 20), 15, Qt::black, Qt::AlignLeft | Qt::AlignVCenter);
    subTitleLabel = label(QRectF(80, 50, 120, 13), 13, platform::Color::darkGray(), Qt::AlignLeft | Qt::AlignVCenter);
    timeLabel = label(QRectF(width - 110, 10, 100, 13), 13, platform::Color::darkGray(), Qt::AlignRight | Qt::AlignVCenter);
    mailButtton = new CustomButton(QRectF(width - 100, 30, 25, 25));
    // The tag tells the two buttons apart in a shared handler: 1 for text, 0 for call.
    mailButtton->setTag(1);
    mailButtton->setBackgroundImage(platform::Image::named(QStringLiteral("message_n.png")));
    mailButtton->setBackgroundImage(platform::Image::named(QStringLiteral("message_h.png")), platform::Control::Highlighted);
    contentView()->addSubview(mailButtton);
    dialButton = new CustomButton(QRectF(width - 55, 30, 25, 25));
    dialButton->setTag(0);
    dialButton->setBackgroundImage(platform::Image::named(QStringLiteral("phone_n.png")));
    dialButton->setBackgroundImage(platform::Image::named(QStringLiteral("phone_h.png")), platform::Control::Highlighted);
    contentView()->addSubview(dialButton);
}
