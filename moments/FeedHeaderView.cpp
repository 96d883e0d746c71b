/*
 * Builds the header view placed above the class feeds and fills it from the shared login state. A
 * common banner step makes the picture, name and avatar, then build() adds the tap and hint while
 * buildOwn() adds the date label and publish button. The result is a plain struct of pointers, so
 * its copies refer to the same views, and the two refresh methods can be called on a copy.
 */
#include "moments/FeedHeaderView.h"

#include "core/SettingData.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <QUrl>

#include <algorithm>

namespace {

// The banner, the name and the avatar that every header of the moment and album lists has.
FeedHeaderView feedHeaderBanner(qreal width, qreal height)
{
    FeedHeaderView h;
    h.view = new platform::View(QRectF(0, 0, width, height));
    h.view->setBackgroundColor(Qt::transparent);
    h.headerImageView = new platform::ImageView(QRectF(0, 0, width, 160), platform::Image::named(QStringLiteral("table_header_image.jpg")));
    h.headerImageView->setBackgroundColor(Qt::transparent);
    h.view->addSubview(h.headerImageView);

    h.userLabel = new platform::Label(QRectF(10, 130, 220, 30));
    h.userLabel->setBackgroundColor(Qt::transparent);
    h.userLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h.userLabel->setTextColor(Qt::white);
    h.userLabel->setFont(platform::Font::system(16));
    h.view->addSubview(h.userLabel);
    // Has to follow the creation of the label, which it writes to through the pointer.
    h.refreshUserLabel();

    // The frame spans y 120 to 190, so it hangs 30 points below the 160-high picture and ends
    // exactly at the bottom of the 190-high feed header. Its x is fixed and does not follow the
    // width.
    h.userBackImage = new platform::ImageView(QRectF(240, 120, 70, 70), platform::Image::named(QStringLiteral("teacherBack.png")));
    h.view->addSubview(h.userBackImage);
    const QRectF back = h.userBackImage->frame();
    // Set inside the 70 by 70 frame, at (244.1, 122.4) with a size of 62 by 61.5. The height is
    // taken from the width too, which holds only while the frame is square.
    h.userImageView = new platform::ImageView(QRectF(back.x() + 4.1, back.y() + 2.4, back.width() - 8, back.width() - 8.5));
    h.reloadAvatar();
    h.view->addSubview(h.userImageView);
    return h;
}

} // namespace

FeedHeaderView FeedHeaderView::build(qreal width, const std::function<void()> &avatarTapped)
{
    FeedHeaderView h = feedHeaderBanner(width, 190);
    h.userImageView->setUserInteractionEnabled(true);
    // The callback is copied into the recognizer, because the reference passed in may be gone by
    // the time of a tap. An empty one is allowed and makes the tap do nothing.
    h.userImageView->addGestureRecognizer(new platform::TapGestureRecognizer([avatarTapped](platform::GestureRecognizer *) {
        if (avatarTapped)
            avatarTapped();
    }));

    // Uses the same x and width as the name label, so both lines end at x = 230, just left of the
    // avatar frame.
    auto *hint = new platform::Label(QRectF(10, 160, 220, 30), QStringLiteral("点击右侧头像完成信息发布"));
    hint->setBackgroundColor(Qt::transparent);
    hint->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hint->setTextColor(platform::Color::gray());
    hint->setFont(platform::Font::system(15));
    h.view->addSubview(hint);
    return h;
}

FeedHeaderView FeedHeaderView::buildOwn(qreal width, qreal dateX, qreal publishGap, const std::function<void()> &publishTapped)
{
    FeedHeaderView h = feedHeaderBanner(width, 220);
    h.dateLabel = new platform::Label(QRectF(dateX, 180, 60, 30), QStringLiteral("今天"));
    h.dateLabel->setBackgroundColor(Qt::transparent);
    h.dateLabel->setFont(platform::Font::system(20));
    h.view->addSubview(h.dateLabel);
    // With dateX 5 and publishGap 10 the label ends at 65 and the button starts at 75. Its bottom
    // is 180 + 55 = 235, so the header grows from 220 to 235.
    h.publishButton = new platform::Button(QRectF(h.dateLabel->frame().right() + publishGap, 180, 55, 55));
    h.publishButton->setImage(platform::Image::named(QStringLiteral("publish_green.png")));
    h.publishButton->addTarget(platform::Control::Event::TouchUpInside, [publishTapped](platform::Control *) {
        if (publishTapped)
            publishTapped();
    });
    h.view->addSubview(h.publishButton);
    // The button reaches below the banner's 220 points; the header holds all of it.
    h.view->setFrame(QRectF(0, 0, width, std::max<qreal>(220, h.publishButton->frame().bottom())));
    return h;
}

// Needs a header made by build() or buildOwn(), as userLabel is null in a default one. The struct
// does not watch the login state, so a changed name shows only after another call.
void FeedHeaderView::refreshUserLabel() const
{
    const SettingData &data = SettingData::sharedSettingData();
    if (data.userType == UserTypeTeacher)
        userLabel->setText(QStringLiteral("%1老师").arg(data.userName));
    else if (data.userType == UserTypeParent)
        userLabel->setText(QStringLiteral("%1家长").arg(data.userName));
}

void FeedHeaderView::reloadAvatar() const
{
    platform::ImageLoader::shared().setImage(userImageView, QUrl(SettingData::sharedSettingData().avatarUrl),
                                             platform::Image::named(QStringLiteral("default_avatar_bg.png")));
}
