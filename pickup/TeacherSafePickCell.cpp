#include "pickup/TeacherSafePickCell.h"

#include "pickup/PickUpEvent.h"
#include "pickup/SafePickTeacherView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/CustomImageView.h"

const QString TeacherSafePickCell::kReuseIdentifier = QStringLiteral("TeacherSafePickCelllIdentifier");

TeacherSafePickCell::TeacherSafePickCell(qreal width)
    : TableViewCell(Style::Default, kReuseIdentifier)
{
    setFrame(QRectF(0, 0, width, kRowHeight));
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(SelectionStyle::None);
    // A collapsed row must not show the hidden panel's edge over the next row.
    setClipsToBounds(true);
    platform::View *content = contentView();

    backView = new CustomImageView(QRectF(0, 0, width, 65));
    backView->setBackgroundColor(Qt::white);
    backView->setUserInteractionEnabled(true);
    content->addSubview(backView);

    avatar = new platform::ImageView(QRectF(10, 7.5, 50, 50));
    avatar->setContentMode(platform::ContentMode::ScaleAspectFill);
    avatar->setCornerRadius(5);
    avatar->setClipsToBounds(true);
    avatar->setBorderWidth(1);
    avatar->setBorderColor(QColor(239, 240, 239));
    content->addSubview(avatar);

    username = new platform::Label(QRectF(70, 10.5, 170, 20));
    username->setFont(platform::Font::system(14));
    username->setTextColor(Qt::black);
    content->addSubview(username);

    timeLabel = new platform::Label(QRectF(70, 35.5, 130, 20));
    timeLabel->setFont(platform::Font::system(13));
    timeLabel->setTextColor(PickUpEvent::kGreen);
    content->addSubview(timeLabel);

    isCreditImageV = new CustomImageView(QRectF(width - 80, 5, 43, 55));
    content->addSubview(isCreditImageV);

    rightLineImage = new platform::ImageView(QRectF(0, 64, width, 1));
    rightLineImage->setBackgroundColor(QColor(220, 220, 220));
    content->addSubview(rightLineImage);

    bottomBackView = new platform::View(QRectF(10, 68, width - 20, 230));
    bottomBackView->setBackgroundColor(Qt::white);
    content->addSubview(bottomBackView);

    const QPointF origins[] = {{20, 68}, {165, 68}, {20, 188}, {165, 188}};
    for (int i = 0; i < 4; ++i) {
        images[i] = new SafePickTeacherView(QRectF(origins[i], QSizeF(135, 110)));
        images[i]->setTag(i);
        images[i]->setBackgroundColor(platform::Color::tint());
        content->addSubview(images[i]);
    }

    bottom1ShadowImage = new platform::ImageView(QRectF(7.5, 298, width - 15, 10),
                                                 platform::Image::named(QStringLiteral("bottom_shadow_bg.png")));
    content->addSubview(bottom1ShadowImage);
    bindDataWithSelect(false);
}

void TeacherSafePickCell::bindDataWithSelect(bool selected)
{
    bottomBackView->setHidden(!selected);
    for (SafePickTeacherView *tile : images)
        tile->setHidden(!selected);
    bottom1ShadowImage->setHidden(!selected);
}
