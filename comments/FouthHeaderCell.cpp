/*
 * Builds the cell's whole view tree once, in the constructor, and leaves the texts and pictures to
 * be filled in through the header's accessors. Subviews are added from back to front, so the white
 * backing view comes first and later views lie over it. The lower part is laid out as a chain: the
 * voice view's frame places the time label, and the time label's frame places the foot line.
 */
#include "comments/FouthHeaderCell.h"

#include "comments/CommentCardParts.h"
#include "comments/reply/ReplyCellParts.h"
#include "media/voice/CustomVoiceView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/CustomImageView.h"

FouthHeaderCell::FouthHeaderCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(style, reuseIdentifier, parent)
{
    m_backImg = new platform::View;
    m_backImg->setBackgroundColor(Qt::white);
    addSubview(m_backImg);
    m_topLine = CommentCardParts::addEdge(this);
    m_leftLine = CommentCardParts::addEdge(this);
    m_rightLine = CommentCardParts::addEdge(this);

    m_userImageView = new platform::ImageView;
    m_userImageView->setBackgroundColor(platform::Color::clear());
    m_userImageView->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_userImageView->setCornerRadius(5);
    m_userImageView->setBorderWidth(2);
    m_userImageView->setBorderColor(ReplyCellParts::nameColor());
    addSubview(m_userImageView);

    m_userNameLabel = CommentCardParts::addLabel(this, 24, Qt::black);
    m_userNameLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_publishCommentButton = new platform::Button;
    m_publishCommentButton->setTitle(QStringLiteral("  发布点评"));
    m_publishCommentButton->setTitleColor(Qt::white);
    m_publishCommentButton->setTitleFont(platform::Font::boldSystem(18));
    m_publishCommentButton->setBackgroundImage(platform::Image::named(QStringLiteral("orange_bg.png")));
    addSubview(m_publishCommentButton);

    m_releaseDateLabel = CommentCardParts::addLabel(this, 15, platform::Color::lightGray(0.5));
    bringSubviewToFront(m_releaseDateLabel);
    m_reviewsLabel = CommentCardParts::addLabel(this, 16, Qt::black);
    // Zero lifts the line limit, so a long comment wraps instead of being cut after one line.
    m_reviewsLabel->setNumberOfLines(0);

    // The loop variable is a reference to the array slot; a plain pointer would fill a copy and
    // leave the six members uninitialised.
    for (CustomImageView *&picture : m_pictures) {
        picture = new CustomImageView;
        picture->setBackgroundColor(platform::Color::rgb(240, 240, 240));
        addSubview(picture);
    }

    m_voiceView = new CustomVoiceView(QRectF());
    m_voiceView->setBackgroundColor(platform::Color::clear());
    ReplyCellParts::layoutVoiceView(m_voiceView);
    addSubview(m_voiceView);

    // Read after layoutVoiceView, so the label follows the frame the view has by then. A voice
    // view ending at y 18 puts the time label at 23 to 43 and the foot line at 43.
    const QRectF voice = m_voiceView->frame();
    m_releaseTimeLabel = CommentCardParts::addLabel(this, 15, platform::Color::lightGray());
    m_releaseTimeLabel->setFrame(QRectF(m_reviewsLabel->frame().x(), voice.bottom() + 5, 60, 20));
    m_footImageView = new platform::ImageView(QRectF(m_releaseTimeLabel->frame().x() - 5, m_releaseTimeLabel->frame().bottom(), 220, 15),
                                              platform::Image::named(QStringLiteral("black_line.png")));
    addSubview(m_footImageView);
}
