/*
 * Lays out one chat row: an optional time label, an optional avatar, a name line and a bubble that
 * may hold a picture or voice view. The constructor builds the subviews once through configure,
 * and layoutSubviews then refits bubble and avatar whenever the row is laid out. Setters fill in
 * content afterwards and skip the optional views a row was built without. The static height
 * functions give the row height for each kind of content, and the image helpers frame the avatar.
 */
#include "media/composer/QVBubbleMessageCell.h"

#include "media/composer/QVBubbleView.h"
#include "media/voice/CustomVoiceView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

QVBubbleMessageCell::QVBubbleMessageCell(int bubbleType, int bubbleStyle, int avatarStyle, int mediaType,
                                         bool hasTimestamp, const QString &reuseIdentifier)
    : platform::TableViewCell(Style::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    configure(bubbleType, bubbleStyle, avatarStyle, mediaType, hasTimestamp);
}

// Adds subviews without removing earlier ones, so it is meant to run once, from the constructor.
// Views that the arguments rule out stay null.
void QVBubbleMessageCell::configure(int type, int style, int avatarStyle, int mediaType, bool timestamp)
{
    platform::View *content = contentView();
    // A content view without a size yet is treated as 320 x 44; placeBubble corrects the frames
    // once the real size is known.
    const double width = content->bounds().width() > 0 ? content->bounds().width() : 320;
    const double height = content->bounds().height() > 0 ? content->bounds().height() : 44;
    m_avatarImageStyle = avatarStyle;
    m_type = type;
    double bubbleX = 0;

    if (timestamp) {
        m_timestampLabel = new platform::Label(QRectF(85, 0, 150, 15));
        m_timestampLabel->setBackgroundColor(platform::Color::gray());
        m_timestampLabel->setTextAlignment(Qt::AlignHCenter);
        m_timestampLabel->setTextColor(Qt::white);
        m_timestampLabel->setFont(platform::Font::boldSystem(11.5));
        m_timestampLabel->setCornerRadius(4);
        m_timestampLabel->setClipsToBounds(true);
        content->addSubview(m_timestampLabel);
    }
    // Style 2 means no avatar: the view stays null and bubbleX stays 0, which gives the bubble the
    // full width.
    if (avatarStyle != 2) {
        const double x = type == 0 ? 8.5 : width - 42;
        m_avatarImageView = new platform::ImageView(QRectF(x, 16, 53, 53));
        m_avatarImageView->setContentMode(platform::ContentMode::ScaleAspectFill);
        m_avatarImageView->setCornerRadius(3);
        m_avatarImageView->setBorderWidth(2);
        m_avatarImageView->setBorderColor(QColor(70, 163, 16));
        m_avatarImageView->setClipsToBounds(true);
        content->addSubview(m_avatarImageView);
        bubbleX = 50;
    }
    // Kept because placeBubble needs the same avatar margin at every later layout.
    m_bubbleX = bubbleX;
    m_nameLabel = new platform::Label(QRectF(75, 20, 160, 16));
    m_nameLabel->setFont(platform::Font::system(14));
    m_nameLabel->setTextColor(QColor(100, 100, 200));
    content->addSubview(m_nameLabel);

    // Type 0 leaves the avatar margin on the left, other types on the right. With an avatar in a
    // 320-point row the bubble spans 50 to 320 or 0 to 270. The height is held at 0 or more for
    // rows under 25 points.
    m_bubbleView = new QVBubbleView(QRectF(type == 0 ? bubbleX : 0, 25, width - bubbleX, std::max(0.0, height - 25)));
    m_bubbleView->setType(type);
    m_bubbleView->setStyle(style);
    m_bubbleView->setMediaType(mediaType);
    content->addSubview(m_bubbleView);
    // The bubble is added last and overlaps the avatar and name, so it has to go behind them to
    // leave them visible.
    content->sendSubviewToBack(m_bubbleView);

    // Media type 2 gets a voice view with icon and duration, type 1 a square picture; for other
    // types m_imageV stays null and the bubble shows text only.
    if (mediaType == 2) {
        m_imageV = new CustomVoiceView(QRectF(14, 16, 90, 28));
        m_imageV->playImage()->setFrame(QRectF(0, 2, 30, 27));
        m_imageV->timeLabel()->setFrame(QRectF(35, 0, 50, 28));
        m_imageV->timeLabel()->setTextAlignment(Qt::AlignRight);
        m_imageV->timeLabel()->setTextColor(platform::Color::lightGray());
    } else if (mediaType == 1) {
        m_imageV = new CustomVoiceView(QRectF(7, 8, 90, 90));
        m_imageV->backImage()->setFrame(m_imageV->bounds());
    }
    if (m_imageV) {
        m_imageV->backImage()->setUserInteractionEnabled(true);
        // As a child of the bubble, the media view moves along when the bubble's frame changes.
        m_bubbleView->addSubview(m_imageV);
    }
}

void QVBubbleMessageCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    placeBubble();
}

// The bubble fills the content below the name line and follows the row's size.
void QVBubbleMessageCell::placeBubble()
{
    const QRectF content = contentView()->bounds();
    if (content.isEmpty() || !m_bubbleView)
        return;
    // Same formula as in configure, now with the real size; the two must stay in step or the
    // bubble jumps at the first layout.
    m_bubbleView->setFrame(QRectF(m_type == 0 ? m_bubbleX : 0, 25, content.width() - m_bubbleX,
                                  std::max(0.0, content.height() - 25)));
    // Only the right-hand avatar depends on the row width; the left one keeps its x of 8.5.
    if (m_avatarImageView && m_type != 0)
        m_avatarImageView->setFrame(QRectF(content.width() - 42, 16, 53, 53));
}

void QVBubbleMessageCell::setMessage(const QString &text)
{
    m_bubbleView->setText(text);
}

void QVBubbleMessageCell::setMedia(const QString &url)
{
    // The address is recorded even when the row has no media view to show it.
    m_urlString = url;
    if (m_imageV)
        platform::ImageLoader::shared().setImage(m_imageV->backImage(), QUrl(url));
}

// Only stores the address and shows a fixed icon; nothing is loaded here.
void QVBubbleMessageCell::setVoice(const QString &url)
{
    m_urlString = url;
    if (m_imageV)
        m_imageV->playImage()->setImage(platform::Image::named(QStringLiteral("parentVoice.png")));
}

void QVBubbleMessageCell::setVoiceTime(const QString &seconds)
{
    if (m_imageV)
        m_imageV->timeLabel()->setText(seconds + QLatin1Char('"'));
}

void QVBubbleMessageCell::setTimestamp(const QString &text)
{
    if (m_timestampLabel)
        m_timestampLabel->setText(text);
}

void QVBubbleMessageCell::setAvatarImage(const platform::Image &image)
{
    if (!m_avatarImageView)
        return;
    // Style 0 gives a round avatar and others a square one; style 2 has no view and has already
    // returned.
    m_avatarImageView->setImage(m_avatarImageStyle == 0 ? circleImageWithSize(image, 50) : squareImageWithSize(image, 50));
}

namespace {
// The bubble counts for at least 55 points, with 15 below it and 15 more for a timestamp. A
// 40-point bubble with timestamp needs 15 + 55 + 15 = 85, an 80-point one without needs 95. The
// minimum of 70 still holds the avatar, which ends at 69.
double bubbleCellNeededHeight(double bubbleCellHeight, bool timestamp)
{
    return (timestamp ? 15 : 0) + std::max(bubbleCellHeight, 55.0) + 15;
}
} // namespace

// The unnamed last argument has no effect on the height, here and in the two functions below.
double QVBubbleMessageCell::neededHeightForText(const QString &text, bool timestamp, bool)
{
    return bubbleCellNeededHeight(QVBubbleView::cellHeightForText(text), timestamp);
}

double QVBubbleMessageCell::neededHeightForImage(bool timestamp, bool)
{
    return bubbleCellNeededHeight(QVBubbleView::cellHeightForImage(), timestamp);
}

double QVBubbleMessageCell::neededHeightForVoice(bool timestamp, bool)
{
    return bubbleCellNeededHeight(QVBubbleView::cellHeightForVoice(), timestamp);
}

void QVBubbleMessageCell::imageSaved(const QString &errorDescription)
{
    // An empty description stands for success; otherwise its text becomes the alert's message.
    const bool saved = errorDescription.isEmpty();
    auto *alert = new platform::AlertView(saved ? QStringLiteral("Save Success") : QStringLiteral("Save Error"),
                                          saved ? QStringLiteral("Image has Saved !") : errorDescription, nullptr,
                                          QStringLiteral("OK"));
    alert->show();
}

platform::Image QVBubbleMessageCell::circleImageWithSize(const platform::Image &image, double size)
{
    return imageAsCircle(image, true, size, QColor::fromHsvF(0, 0, 0.8), 1, QPointF());
}

platform::Image QVBubbleMessageCell::squareImageWithSize(const platform::Image &image, double size)
{
    return imageAsCircle(image, false, size, QColor::fromRgbF(0.41, 0.8, 0.164), 4, QPointF());
}

platform::Image QVBubbleMessageCell::imageAsCircle(const platform::Image &image, bool circle, double diameter,
                                                   const QColor &borderColor, double borderWidth,
                                                   const QPointF &shadowOffset)
{
    // For a diameter of 50 the side is 59.5 points, or 119 pixels at scale 2. The box runs from
    // 7.5 to 57.5, leaving 2 points at the right and bottom, just enough for the outer half of a
    // 4-point border.
    const double side = diameter * 1.15 + 2;
    const double scale = 2.0;
    QImage canvas(QSize(int(side * scale), int(side * scale)), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before anything is drawn.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    const double inset = diameter * 0.15;
    const QRectF box(inset, inset, diameter, diameter);
    QPainterPath path;
    if (circle)
        path.addEllipse(box);
    else
        path.addRect(box);
    // Both callers in this class pass a null offset and so get no shadow.
    if (!shadowOffset.isNull()) {
        painter.fillPath(path.translated(shadowOffset), QColor(0, 0, 0, int(0.45 * 255)));
    }
    painter.save();
    painter.setClipPath(path);
    // A null image leaves the middle transparent, but the border is still drawn.
    if (!image.isNull())
        image.draw(painter, box);
    // The clip is lifted before the border is stroked; otherwise the half of the line outside the
    // path would be cut off.
    painter.restore();
    painter.setPen(QPen(borderColor, borderWidth));
    painter.drawPath(path);
    painter.end();
    return platform::Image(canvas, scale);
}
