/*
 * Creates the parts of an attendance row and adds them to the content view, leaving frames and
 * texts to whoever uses the cell. The white back view is added first so the other parts lie over
 * it.
 */
#include "pickup/FirstCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

FirstCell::FirstCell(const QString &reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier)
{
    platform::View *content = contentView();
    backView = new platform::View;
    backView->setBackgroundColor(Qt::white);
    backView->setCornerRadius(5);
    content->addSubview(backView);
    avatar = new platform::ImageView;
    content->addSubview(avatar);
    // The list holds the addresses of the fields, so the loop fills the members themselves.
    for (platform::Label **label : {&nameLabel, &gradeLabel, &timeLabel, &punchLabel, &arrivalLabel, &absentLabel}) {
        *label = new platform::Label;
        content->addSubview(*label);
    }
    // The reference to the pointer is needed: a copy would leave the array's entries null.
    for (platform::Label *&hint : hintLabels) {
        hint = new platform::Label;
        content->addSubview(hint);
    }
    phoneButton = new platform::Button;
    phoneButton->setImage(platform::Image::named(QStringLiteral("phone_orange.png")));
    content->addSubview(phoneButton);
    shadowImage = new platform::ImageView(QRectF(), platform::Image::named(QStringLiteral("bottom_shadow_bg.png")));
    content->addSubview(shadowImage);
}
