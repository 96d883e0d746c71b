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

namespace {

// The panel's white edge around the tiles and between them.
constexpr qreal kTeacherPanelMargin = 10;
constexpr qreal kTeacherTileHeight = 110;

} // namespace

TeacherSafePickCell::TeacherSafePickCell(qreal width, qreal indexWidth)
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

    // The panel stands as far from the index as from the left edge; on a 320-point screen
    // without an index that is the 300-point panel with 135-point tiles.
    const QRectF panel(kTeacherPanelMargin, 68, width - indexWidth - 2 * kTeacherPanelMargin, 230);
    bottomBackView = new platform::View(panel);
    bottomBackView->setBackgroundColor(Qt::white);
    content->addSubview(bottomBackView);

    const qreal tileWidth = (panel.width() - 3 * kTeacherPanelMargin) / 2;
    const qreal left = panel.left() + kTeacherPanelMargin;
    const qreal right = left + tileWidth + kTeacherPanelMargin;
    const qreal upper = panel.top();
    const qreal lower = upper + kTeacherTileHeight + kTeacherPanelMargin;
    const QPointF origins[] = {{left, upper}, {right, upper}, {left, lower}, {right, lower}};
    for (int i = 0; i < 4; ++i) {
        images[i] = new SafePickTeacherView(QRectF(origins[i], QSizeF(tileWidth, kTeacherTileHeight)));
        images[i]->setTag(i);
        images[i]->setBackgroundColor(platform::Color::tint());
        content->addSubview(images[i]);
    }

    bottom1ShadowImage = new platform::ImageView(QRectF(panel.left() - 2.5, panel.bottom(), panel.width() + 5, 10),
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
