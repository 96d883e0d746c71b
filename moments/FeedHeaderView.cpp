#include "moments/FeedHeaderView.h"

#include "app/SettingData.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <QUrl>

FeedHeaderView FeedHeaderView::build(qreal width, const std::function<void()> &avatarTapped)
{
    FeedHeaderView h;
    h.view = new platform::View(QRectF(0, 0, width, 190));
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
    h.refreshUserLabel();

    h.userBackImage = new platform::ImageView(QRectF(240, 120, 70, 70), platform::Image::named(QStringLiteral("teacherBack.png")));
    h.view->addSubview(h.userBackImage);
    const QRectF back = h.userBackImage->frame();
    h.userImageView = new platform::ImageView(QRectF(back.x() + 4.1, back.y() + 2.4, back.width() - 8, back.width() - 8.5));
    h.userImageView->setUserInteractionEnabled(true);
    h.reloadAvatar();
    h.userImageView->addGestureRecognizer(new platform::TapGestureRecognizer([avatarTapped](platform::GestureRecognizer *) {
        if (avatarTapped)
            avatarTapped();
    }));
    h.view->addSubview(h.userImageView);

    auto *hint = new platform::Label(QRectF(10, 160, 220, 30), QStringLiteral("点击右侧头像完成信息发布"));
    hint->setBackgroundColor(Qt::transparent);
    hint->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hint->setTextColor(Qt::gray);
    hint->setFont(platform::Font::system(15));
    h.view->addSubview(hint);
    return h;
}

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
