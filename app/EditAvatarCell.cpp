/*
 * Creates the caption and the picture once in the constructor and leaves the caption's place to
 * layoutSubviews(), because it depends on the row's height.
 */
#include "app/EditAvatarCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

EditAvatarCell::EditAvatarCell(const QString &reuseIdentifier, QWidget *parent)
    : BaseCell(Style::Default, reuseIdentifier, parent)
{
    avatarLbl = new Label(QRectF(), QStringLiteral("头像"));
    avatarLbl->setBackgroundColor(Qt::transparent);
    avatarIv = new ImageView(QRectF(225, 15, 60, 60));
    // Half of the 60-point side, so the clipped square shows as a circle.
    avatarIv->setCornerRadius(30);
    avatarIv->setClipsToBounds(true);
    contentView()->addSubview(avatarLbl);
    contentView()->addSubview(avatarIv);
    contentView()->setBackgroundColor(Qt::white);
    setCornerRadius(5);
    setClipsToBounds(true);
}

void EditAvatarCell::layoutSubviews()
{
    BaseCell::layoutSubviews();
    avatarIv->setFrame(QRectF(225, 15, 60, 60));
    // Centres the 30-point label vertically: in a 90-point row its top is 90 / 2 - 15 = 30.
    avatarLbl->setFrame(QRectF(15, size().height() / 2 - 15, 100, 30));
}
