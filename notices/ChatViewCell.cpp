/*
 * Builds seven views once, adds them to the cell itself, and on each layout pass arranges them for
 * a text, photo or voice notice, on the right for an own one and on the left for another's.
 * setMsgStyle only stores the style and asks for a layout; layoutSubviews then picks the
 * arrangement, which places the avatar and bubble and sets what is hidden, and last hangs the name
 * under the avatar. The same views serve all styles, so what one arrangement changes, another has
 * to set back.
 */
#include "notices/ChatViewCell.h"

#include "core/foundation/BwkUIKit.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"
#include "widgets/CustomImageView.h"
#include "widgets/CustomLabel.h"

namespace {


// A picture stretched from one column and one row, as the phone stretches its bubbles.
platform::Image chatViewCellStretchable(const QString &name, qreal leftCap, qreal topCap)
{
    const platform::Image image = platform::Image::named(name);
    // One column is left to stretch: a picture 60 wide with a left cap of 40 keeps 60 - 40 - 1 =
    // 19 on the right. A picture smaller than its cap gets 0 instead of a negative margin.
    const QSizeF size = image.size();
    // A cap of 0 stretches nothing in that direction: the whole picture scales.
    const qreal right = leftCap > 0 ? qMax<qreal>(0, size.width() - leftCap - 1) : 0;
    const qreal bottom = topCap > 0 ? qMax<qreal>(0, size.height() - topCap - 1) : 0;
    return image.resizable(QMarginsF(leftCap, topCap, right, bottom));
}

} // namespace

ChatViewCell::ChatViewCell(Style style, const QString &reuseIdentifier)
    : TableViewCell(style, reuseIdentifier)
    , m_bubbleBg(new CustomImageView)
    , m_userHead(new platform::ImageView)
    , m_headName(new platform::Label)
    , m_messageConent(new CustomLabel)
    , m_chatImage(new CustomImageView)
    , m_voiceImage(new CustomImageView)
    , m_voiceIsReadImage(new platform::ImageView(QRectF(), platform::Image::named(QStringLiteral("qo_red.png"))))
{
    m_bubbleBg->setUserInteractionEnabled(true);
    BwkUIKit::styleImgeIconRoundView(m_userHead, 0);
    m_userHead->setUserInteractionEnabled(true);
    m_headName->setFont(platform::Font::boldSystem(14));
    m_headName->setTextColor(platform::Color::gray());
    m_headName->setBackgroundColor(Qt::transparent);
    m_headName->setTextAlignment(Qt::AlignCenter);
    m_headName->setAdjustsFontSizeToFitWidth(true);
    m_messageConent->setFont(platform::Font::system(15));
    m_messageConent->setNumberOfLines(0);
    m_messageConent->setBackgroundColor(Qt::transparent);
    m_chatImage->setCornerRadius(10);
    m_chatImage->setClipsToBounds(true);
    m_chatImage->setBackgroundColor(Qt::transparent);
    m_chatImage->setUserInteractionEnabled(true);
    m_voiceImage->setBackgroundColor(Qt::transparent);
    m_voiceImage->setUserInteractionEnabled(true);
    // On the cell itself, bottom to top.
    for (platform::View *view : std::initializer_list<platform::View *>{m_bubbleBg, m_userHead, m_headName, m_messageConent,
                                                                        m_chatImage, m_voiceImage, m_voiceIsReadImage})
        addSubview(view);
    setUserInteractionEnabled(true);
    contentView()->setUserInteractionEnabled(true);
    setSelectionStyle(SelectionStyle::None);
}

// Static, so a text can be measured without a cell. layoutText sizes the bubble from this result,
// so the font here must stay the one the constructor gives the label.
QSizeF ChatViewCell::textSize(const QString &text)
{
    return platform::TextMeasure::size(text, platform::Font::system(15), QSizeF(kTextWidth, kTextHeightLimit));
}

// The value is not checked: one outside MsgStyle falls to the default branch of layoutSubviews,
// which leaves the arrangement of the previous layout.
void ChatViewCell::setMsgStyle(int style)
{
    m_msgStyle = style;
    setNeedsLayout();
}

void ChatViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const qreal width = contentView()->frame().width();
    switch (m_msgStyle) {
    case MsgStyleOwnText:
    case MsgStyleOtherText:
        layoutText(m_msgStyle == MsgStyleOwnText, width);
        break;
    case MsgStyleOwnPhoto:
    case MsgStyleOtherPhoto:
        layoutPhoto(m_msgStyle == MsgStyleOwnPhoto, width);
        break;
    case MsgStyleOwnVoice:
    case MsgStyleOtherVoice:
        layoutVoice(m_msgStyle == MsgStyleOwnVoice, width);
        break;
    default:
        break;
    }
    // Read only after the switch, which has just placed the avatar. With the avatar at (8, 8) and
    // 50 high, the name starts at y 8 + 50 + 5 = 63.
    const QRectF head = m_userHead->frame();
    m_headName->setFrame(QRectF(head.x(), head.y() + head.height() + 5, 60, 20));
}

void ChatViewCell::layoutText(bool own, qreal width)
{
    const QSizeF text = textSize(m_messageConent->text());
    const qreal tw = text.width(), th = text.height();
    m_chatImage->setHidden(true);
    m_voiceImage->setHidden(true);
    m_voiceIsReadImage->setHidden(true);
    m_messageConent->setHidden(false);
    m_messageConent->setUserInteractionEnabled(false);
    // Set on each pass because layoutVoice may have left the label right-aligned in a reused cell.
    m_messageConent->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QRectF bubble;
    if (own) {
        m_messageConent->setTextColor(Qt::white);
        m_userHead->setFrame(QRectF(width - 58, 8, 50, 50));
        m_bubbleBg->setImage(platform::Image::named(QStringLiteral("SenderTextNodeBkg.png")).resizable(QMarginsF(20, 37, 38, 20)));
        // At width 320 a text 100 by 18 gives a bubble from x 124 to 254, 8 short of the avatar at
        // 262, and 55 high, since 18 + 30 is below the minimum.
        bubble = QRectF(width - 96 - tw, 8, tw + 30, qMax<qreal>(th + 30, 55));
        // A text narrower than 50 would make the bubble narrower than 80. The widened one starts
        // at width - 146, so its right edge stays at width - 66, as for longer texts.
        if (bubble.width() < 80)
            bubble = QRectF(width - 146, 8, 80, bubble.height());
        // The text's right edge is at width - 91 whatever its length, 25 inside the bubble on the
        // avatar's side; the added 8 is the bubble's top.
        m_messageConent->setFrame(QRectF(width - 91 - tw, (bubble.height() - th) / 2 + 8, tw, th));
    } else {
        m_messageConent->setTextColor(Qt::black);
        m_userHead->setFrame(QRectF(8, 8, 50, 50));
        m_bubbleBg->setImage(platform::Image::named(QStringLiteral("ReceiverTextNodeBkg.png")).resizable(QMarginsF(35, 40, 17, 22)));
        bubble = QRectF(66, 8, qMax<qreal>(tw + 30, 80), qMax<qreal>(th + 30, 55));
        m_messageConent->setFrame(QRectF(bubble.x() + 25, (bubble.height() - th) / 2 + 8, tw, th));
    }
    m_bubbleBg->setFrame(bubble);
}

void ChatViewCell::layoutPhoto(bool own, qreal width)
{
    m_chatImage->setHidden(false);
    m_voiceImage->setHidden(true);
    m_voiceIsReadImage->setHidden(true);
    m_messageConent->setHidden(true);
    if (own) {
        m_userHead->setFrame(QRectF(width - 58, 8, 50, 50));
        m_bubbleBg->setImage(chatViewCellStretchable(QStringLiteral("SenderTextNodeBkg.png"), 0, 50));
        // Set first, because the bubble is derived from it. At width 320 the photo spans x 134 to
        // 234 and the bubble 129 to 259, leaving 5 on the outer side and 25 towards the avatar.
        m_chatImage->setFrame(QRectF(width - 186, 10, 100, 100));
        m_bubbleBg->setFrame(QRectF(m_chatImage->frame().x() - 5, m_chatImage->frame().y() - 5, 130, 112));
    } else {
        m_userHead->setFrame(QRectF(8, 8, 50, 50));
        m_bubbleBg->setImage(chatViewCellStretchable(QStringLiteral("ReceiverTextNodeBkg.png"), 0, 50));
        m_chatImage->setFrame(QRectF(91, 13, 100, 100));
        m_bubbleBg->setFrame(QRectF(m_chatImage->frame().x() - 25, m_chatImage->frame().y() - 8, 130, 115));
    }
}

void ChatViewCell::layoutVoice(bool own, qreal width)
{
    // The unread dot is the owner's to show or hide.
    m_chatImage->setHidden(true);
    m_voiceImage->setHidden(false);
    m_messageConent->setHidden(false);
    if (own) {
        m_userHead->setFrame(QRectF(width - 58, 8, 50, 50));
        m_bubbleBg->setImage(chatViewCellStretchable(QStringLiteral("SenderTextNodeBkg.png"), 40, 30));
        m_voiceImage->setFrame(QRectF(width - 147, 18, 27, 33));
    } else {
        m_userHead->setFrame(QRectF(8, 8, 50, 50));
        m_bubbleBg->setImage(chatViewCellStretchable(QStringLiteral("ReceiverTextNodeBkg.png"), 40, 30));
        m_voiceImage->setFrame(QRectF(106, 18, 27, 33));
    }
    const QRectF icon = m_voiceImage->frame();
    // Both sides share this step, so only the icon's place differs. Another's icon at (106, 18)
    // gives a bubble from (66, 8) to (186, 68).
    const QRectF bubble(icon.x() - 40, icon.y() - 10, 120, 60);
    m_bubbleBg->setFrame(bubble);
    if (own) {
        m_messageConent->setFrame(QRectF(bubble.x() - 85, 25, 80, 20));
        m_messageConent->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else {
        // The dot spans y 13 to 23 and the length starts at y 25, so they do not overlap although
        // both stand right of the bubble.
        m_voiceIsReadImage->setFrame(QRectF(bubble.right() + 10, bubble.y() + 5, 10, 10));
        m_messageConent->setFrame(QRectF(bubble.right() + 5, 25, 80, 20));
        m_messageConent->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}
