/*
 * Builds the views of a post row once, with their fixed colours, fonts and some fixed frames, and
 * leaves the content to the screens through the accessors. Two helpers style the labels and the
 * text buttons. The constructor creates and styles the views first and adds them to the cell
 * afterwards; the order of adding matters because several frames overlap.
 */
#include "moments/HappyTimeCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/CustomButton.h"
#include "widgets/CustomImageView.h"

namespace {

const QColor happyTimeCellGreen(70, 163, 16);
const QColor happyTimeCellPictureBack(240, 240, 240);

// Labels given an empty QRectF start without a size, so the screen must set their frame before
// they can show.
platform::Label *happyTimeCellLabel(const QRectF &frame, const QColor &color, const QFont &font)
{
    auto *label = new platform::Label(frame);
    label->setTextColor(color);
    label->setFont(font);
    return label;
}

// The button has no frame yet; the screen that uses it must set one.
CustomButton *happyTimeCellButton(const QString &title)
{
    auto *button = new CustomButton;
    button->setTitle(title);
    button->setTitleFont(platform::Font::system(15));
    button->setTitleColor(QColor(62, 62, 62));
    return button;
}

} // namespace

HappyTimeCell::HappyTimeCell(Style style, const QString &reuseIdentifier)
    : TableViewCell(style, reuseIdentifier)
    , m_topLineView(new platform::View)
    , m_userImageView(new platform::ImageView(QRectF(10, 10, 40, 40)))
    , m_userNameLabel(happyTimeCellLabel(QRectF(60, 10, 250, 25), Qt::black, platform::Font::system(16)))
    , m_releaseDateLabel(happyTimeCellLabel(QRectF(60, 35, 250, 25), platform::Color::lightGray(), platform::Font::system(13)))
    , m_publishDateFirstLabel(happyTimeCellLabel(QRectF(15, 20, 320, 30), happyTimeCellGreen, platform::Font::boldSystem(25)))
    , m_publishDateSecondLabel(happyTimeCellLabel(QRectF(52, 28, 40, 30), happyTimeCellGreen, platform::Font::system(18)))
    , m_reviewsLabel(happyTimeCellLabel(QRectF(), Qt::black, platform::Font::system(14)))
    , m_videoBackImageView(new CustomImageView)
    , m_videoPlayImageView(new CustomImageView)
    , m_releaseTimeLabel(happyTimeCellLabel(QRectF(), platform::Color::lightGray(), platform::Font::system(14)))
    , m_reviewButton(happyTimeCellButton(QStringLiteral("评论")))
    , m_deleteButton(happyTimeCellButton(QStringLiteral("删除")))
    , m_shareButton(happyTimeCellButton(QStringLiteral("分享")))
    , m_footImageView(new platform::ImageView(QRectF(), platform::Image::named(QStringLiteral("black_line.png"))))
    , m_imgPraiseIcon(new platform::ImageView(QRectF(), platform::Image::named(QStringLiteral("BWK_praise.png"))))
    , m_praiseLabel(happyTimeCellLabel(QRectF(), Qt::black, platform::Font::system(12)))
{
    setSelectionStyle(SelectionStyle::None);
    setUserInteractionEnabled(true);
    contentView()->setUserInteractionEnabled(true);

    m_topLineView->setBackgroundColor(QColor(239, 240, 239));
    // The rounded corners cut the picture itself only together with the clipping set next.
    m_userImageView->setCornerRadius(5);
    m_userImageView->setClipsToBounds(true);
    m_userImageView->setBorderWidth(2);
    m_userImageView->setBorderColor(happyTimeCellGreen);
    // The first date label covers x 15 to 335 and the second x 52 to 92 within it. The second is
    // added later and is transparent, so the first still shows around its text.
    m_publishDateFirstLabel->setBackgroundColor(Qt::white);
    m_publishDateSecondLabel->setBackgroundColor(Qt::transparent);
    m_reviewsLabel->setNumberOfLines(0);
    // The pictures are appended in order, so list index 0 is the first picture and index 5 the
    // sixth.
    for (int i = 0; i < kPictureCount; ++i) {
        auto *picture = new CustomImageView;
        picture->setBackgroundColor(happyTimeCellPictureBack);
        // Filling keeps the picture's proportions and may reach past the frame, so the clipping
        // below is needed to keep it off its neighbours.
        picture->setContentMode(platform::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        m_pictureImageViews.append(picture);
    }
    m_videoBackImageView->setBackgroundColor(happyTimeCellPictureBack);
    m_videoPlayImageView->setBackgroundColor(Qt::transparent);
    m_videoPlayImageView->setImage(platform::Image::named(QStringLiteral("video_play.png")));

    // The list type is written out because the pointers have different classes, from which a plain
    // braced list could not deduce one type. Views added later lie in front of earlier ones.
    for (platform::View *view : std::initializer_list<platform::View *>{
             m_topLineView, m_userImageView, m_userNameLabel, m_publishDateFirstLabel, m_publishDateSecondLabel,
             m_reviewsLabel})
        addSubview(view);
    for (CustomImageView *picture : m_pictureImageViews)
        addSubview(picture);
    // The video picture comes before the play mark, so that the mark lies on top of it.
    for (platform::View *view : std::initializer_list<platform::View *>{
             m_videoBackImageView, m_videoPlayImageView, m_releaseTimeLabel, m_reviewButton, m_deleteButton,
             m_shareButton, m_footImageView, m_imgPraiseIcon, m_praiseLabel})
        addSubview(view);
    // In front of the date labels of my moments, which overlap it.
    addSubview(m_releaseDateLabel);
}
