#include "pickup/TeacherSafePickCell.h"

#include "pickup/PickUpRowTop.h"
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

    isCreditImageV = new CustomImageView(QRectF(width - 80, 5, 43, 55));
    const PickUpRowTop top = PickUpRowTop::build(content, width, isCreditImageV);
    backView = top.backView;
    avatar = top.avatar;
    username = top.username;
    timeLabel = top.timeLabel;
    rightLineImage = top.rightLineImage;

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
