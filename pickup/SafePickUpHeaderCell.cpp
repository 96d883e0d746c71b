/*
 * Lays out a row of fixed size, 320 x 100, from absolute frames: 10 points of top shadow, an 80
 * point panel and 10 points of bottom shadow. The constructor sets only looks and positions. The
 * labels start without text and the button without an action, so whoever creates the cell fills
 * them through the public pointers.
 */
#include "pickup/SafePickUpHeaderCell.h"

#include "pickup/PickUpEvent.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

SafePickUpHeaderCell::SafePickUpHeaderCell(const QString &reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier)
{
    setFrame(QRectF(0, 0, 320, 100));
    setBackgroundColor(Qt::transparent);
    platform::View *content = contentView();
    // The shadow is centred, (320 - 305) / 2 = 7.5, and so reaches 2.5 points past the panel on
    // both sides.
    content->addSubview(new platform::ImageView(QRectF(7.5, 0, 305, 10), platform::Image::named(QStringLiteral("top_shadow_bg.png"))));
    auto *back = new platform::View(QRectF(10, 10, 300, 80));
    back->setBackgroundColor(Qt::white);
    content->addSubview(back);
    content->addSubview(new platform::View(QRectF(10, 10, 1, 80)));
    content->addSubview(new platform::View(QRectF(309, 10, 1, 80)));
    avatar = new platform::ImageView(QRectF(20, 20, 60, 60));
    avatar->setBorderWidth(2);
    avatar->setBorderColor(PickUpEvent::kGreen);
    content->addSubview(avatar);
    nameLabel = new platform::Label(QRectF(90, 18, 150, 28));
    nameLabel->setFont(platform::Font::boldSystem(22));
    nameLabel->setTextColor(PickUpEvent::kGreen);
    content->addSubview(nameLabel);
    // The time spans 90 to 190, the punch label 190 to 250, and the phone button starts at 250.
    timeLabel = new platform::Label(QRectF(90, 50, 100, 18));
    timeLabel->setFont(platform::Font::system(14));
    content->addSubview(timeLabel);
    punchLabel = new platform::Label(QRectF(190, 50, 60, 18));
    punchLabel->setFont(platform::Font::system(14));
    content->addSubview(punchLabel);
    phoneButton = new platform::Button(QRectF(250, 25, 50, 50));
    phoneButton->setImage(platform::Image::named(QStringLiteral("phone_button_orange.png")));
    content->addSubview(phoneButton);
    content->addSubview(new platform::ImageView(QRectF(7.5, 90, 305, 10), platform::Image::named(QStringLiteral("bottom_shadow_bg.png"))));
}
