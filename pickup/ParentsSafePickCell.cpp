#include "pickup/ParentsSafePickCell.h"

#include "pickup/PickUpRowTop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/CustomImageView.h"

const QString ParentsSafePickCell::kReuseIdentifier = QStringLiteral("ParentsSafePickCelllIdentifier");

ParentsSafePickCell::ParentsSafePickCell(qreal width)
    : TableViewCell(Style::Default, kReuseIdentifier)
{
    setFrame(QRectF(0, 0, width, kRowHeight));
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(SelectionStyle::None);
    // A collapsed row must not show the hidden panel's edge over the next row.
    setClipsToBounds(true);
    platform::View *content = contentView();
    phoneButton = new platform::Button(QRectF(width - 80, 5, 43, 55));
    const PickUpRowTop top = PickUpRowTop::build(content, width, phoneButton);
    backView = top.backView;
    avatar = top.avatar;
    username = top.username;
    timeLabel = top.timeLabel;
    rightLineImage = top.rightLineImage;
    // The parent's rows show the whole date and time after the event's name: the line uses
    // the room up to the state button and shrinks rather than cut the time.
    timeLabel->setFrame(QRectF(70, 35.5, width - 80 - 70 - 5, 20));
    timeLabel->setAdjustsFontSizeToFitWidth(true);

    bottomBackView = new platform::View(QRectF(10, 68, width - 20, 210));
    bottomBackView->setBackgroundColor(Qt::white);
    content->addSubview(bottomBackView);
    imageV = new CustomImageView(QRectF(20, 68, 280, 200));
    imageV->setBackgroundColor(QColor(240, 240, 240));
    imageV->setContentMode(platform::ContentMode::ScaleAspectFill);
    imageV->setClipsToBounds(true);
    imageV->setUserInteractionEnabled(true);
    content->addSubview(imageV);
    bottom1ShadowImage = new platform::ImageView(QRectF(7.5, 278, width - 15, 10),
                                                 platform::Image::named(QStringLiteral("bottom_shadow_bg.png")));
    content->addSubview(bottom1ShadowImage);
    bindDataWithSelect(false);
}

void ParentsSafePickCell::bindDataWithSelect(bool selected)
{
    bottomBackView->setHidden(!selected);
    imageV->setHidden(!selected);
    bottom1ShadowImage->setHidden(!selected);
}
