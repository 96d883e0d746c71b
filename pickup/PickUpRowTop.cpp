/*
 * Creates the five views of a row's top, adds them to `content` and hands back their pointers, so
 * that the caller can fill in photo, name and event line later. The views are siblings in
 * `content`, not children of the band, and the order of adding decides which lies above which.
 */
#include "pickup/PickUpRowTop.h"

#include "pickup/PickUpEvent.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/CustomImageView.h"

PickUpRowTop PickUpRowTop::build(platform::View *content, qreal width, platform::View *beforeRule)
{
    PickUpRowTop top;
    top.backView = new CustomImageView(QRectF(0, 0, width, 65));
    top.backView->setBackgroundColor(Qt::white);
    top.backView->setUserInteractionEnabled(true);
    content->addSubview(top.backView);

    // Centred in the 65-pt band: 7.5 above, 50 for the photo, 7.5 below.
    top.avatar = new platform::ImageView(QRectF(10, 7.5, 50, 50));
    top.avatar->setContentMode(platform::ContentMode::ScaleAspectFill);
    top.avatar->setCornerRadius(5);
    top.avatar->setClipsToBounds(true);
    top.avatar->setBorderWidth(1);
    top.avatar->setBorderColor(QColor(239, 240, 239));
    content->addSubview(top.avatar);

    top.username = new platform::Label(QRectF(70, 10.5, 170, 20));
    top.username->setFont(platform::Font::system(14));
    top.username->setTextColor(Qt::black);
    content->addSubview(top.username);

    top.timeLabel = new platform::Label(QRectF(70, 35.5, 130, 20));
    top.timeLabel->setFont(platform::Font::system(13));
    top.timeLabel->setTextColor(PickUpEvent::kGreen);
    content->addSubview(top.timeLabel);

    // A row without an icon or button passes null, and the step is skipped.
    if (beforeRule)
        content->addSubview(beforeRule);
    // Takes the band's last point, from 64 to 65.
    top.rightLineImage = new platform::ImageView(QRectF(0, 64, width, 1));
    top.rightLineImage->setBackgroundColor(QColor(220, 220, 220));
    content->addSubview(top.rightLineImage);
    return top;
}
