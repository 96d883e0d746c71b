/*
 * Builds the views of a post's head cell once, in the constructor, and gives them their fixed
 * styles. Avatar, name and date labels get a frame here, while the text, picture, voice and bottom
 * views begin with an empty rectangle and wait for the screen to place them through the getters.
 * The order of the addSubview calls decides what lies on top where frames overlap. Nothing here
 * resets a view, so whoever fills a reused cell has to set frames, texts and hidden flags again.
 */
#include "comments/TeacherCommentHeadCell.h"

#include "comments/reply/ReplyCellParts.h"
#include "media/voice/CustomVoiceView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/CustomImageView.h"

const QString TeacherCommentHeadCell::kIdentifier = QStringLiteral("TeacherCommentHeadCell");

namespace {

// The label comes back without a superview, so each caller has to add it to the cell itself.
platform::Label *headCellLabel(const QRectF &frame, const QFont &font, const QColor &colour)
{
    auto *label = new platform::Label(frame);
    label->setFont(font);
    label->setTextColor(colour);
    return label;
}

} // namespace

TeacherCommentHeadCell::TeacherCommentHeadCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    m_topLineView = new platform::View(QRectF());
    m_topLineView->setBackgroundColor(QColor(239, 240, 239));
    addSubview(m_topLineView);

    m_userImageView = new platform::ImageView(QRectF(10, 10, 40, 40));
    m_userImageView->setCornerRadius(5);
    // Cuts the image to the rounded corners; without it a square picture would paint over them.
    m_userImageView->setClipsToBounds(true);
    m_userImageView->setBorderWidth(2);
    m_userImageView->setBorderColor(ReplyCellParts::nameColor());
    addSubview(m_userImageView);

    const QRectF avatar = m_userImageView->frame();
    m_userNameLabel = headCellLabel(QRectF(avatar.right() + 10, avatar.y(), 120, 24), platform::Font::system(16), Qt::black);
    addSubview(m_userNameLabel);
    // The date hangs under the name: the avatar ends at x 50, so the name sits at (60, 10) and the
    // date at (60, 34), 270 wide.
    const QRectF name = m_userNameLabel->frame();
    m_releaseDateLabel = headCellLabel(QRectF(name.x(), name.bottom(), name.width() + 150, name.height()),
                                       platform::Font::system(13), platform::Color::lightGray());
    addSubview(m_releaseDateLabel);
    bringSubviewToFront(m_releaseDateLabel);

    // Opaque, and added after the avatar and name, this label would cover much of both, so it
    // starts hidden until a list wants it.
    m_publishDateFirstLabel = headCellLabel(QRectF(15, 20, 320, 30), platform::Font::system(25), ReplyCellParts::nameColor());
    m_publishDateFirstLabel->setBackgroundColor(Qt::white);
    m_publishDateFirstLabel->setHidden(true);
    addSubview(m_publishDateFirstLabel);
    // Lies over the first date label, transparent so that its own background hides nothing there.
    m_publishDateSecondLabel = headCellLabel(QRectF(52, 28, 40, 30), platform::Font::system(18), ReplyCellParts::nameColor());
    m_publishDateSecondLabel->setBackgroundColor(Qt::transparent);
    addSubview(m_publishDateSecondLabel);

    m_reviewsLabel = headCellLabel(QRectF(), platform::Font::system(14), Qt::black);
    m_reviewsLabel->setNumberOfLines(0);
    addSubview(m_reviewsLabel);

    // Loops by reference so that the new views land in the member array; a copy would leave null
    // pointers there.
    for (CustomImageView *&picture : m_pictures) {
        picture = new CustomImageView(QRectF());
        picture->setBackgroundColor(QColor(240, 240, 240));
        picture->setContentMode(platform::ContentMode::ScaleAspectFill);
        // Aspect fill scales a picture past its frame on one axis, so clipping keeps it off its
        // neighbours.
        picture->setClipsToBounds(true);
        addSubview(picture);
    }

    m_voiceView = new CustomVoiceView(QRectF());
    m_voiceView->setHidden(true);
    m_voiceView->setBackgroundColor(Qt::transparent);
    ReplyCellParts::layoutVoiceView(m_voiceView);
    addSubview(m_voiceView);

    m_releaseTimeLabel = headCellLabel(QRectF(), platform::Font::boldSystem(14), platform::Color::lightGray());
    addSubview(m_releaseTimeLabel);
    m_footImageView = new platform::ImageView(QRectF(), platform::Image::named(QStringLiteral("black_line.png")));
    addSubview(m_footImageView);
    m_imgPraiseIcon = new platform::ImageView(QRectF(), platform::Image::named(QStringLiteral("BWK_praise.png")));
    addSubview(m_imgPraiseIcon);
    m_praiseLabel = headCellLabel(QRectF(), platform::Font::system(12), Qt::black);
    addSubview(m_praiseLabel);
}
