/*
 * Builds the message centre's two row kinds on one shared layout and lays the latest reply out in
 * the second. The base constructor places icon, title, time and info line; MessageCentreCellTwo
 * leaves out the class line and adds empty reply labels and a hidden voice badge. For a reused
 * row, collapseReply must come before showReply, which fills the reply area and reveals the badge
 * but hides nothing itself.
 */
#include "notices/messages/MessageCentreCell.h"

#include "comments/reply/ReplyCellParts.h"
#include "media/voice/CustomVoiceView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

// Each row kind has its own identifier, so a cell taken for reuse is of the class its caller
// expects.
const QString MessageCentreCell::kIdentifier = QStringLiteral("messageCentreCell");
const QString MessageCentreCellTwo::kIdentifier = QStringLiteral("messageCentreCellTwo");

namespace {

platform::Label *messageCentreLabel(const QRectF &frame, qreal size, const QColor &colour, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *label = new platform::Label(frame);
    label->setBackgroundColor(Qt::transparent);
    label->setFont(platform::Font::system(size));
    label->setTextColor(colour);
    label->setTextAlignment(alignment | Qt::AlignVCenter);
    return label;
}

// Clears the text as well as the frame, because colouredParts tells the labels in use by their
// text.
void messageCentreClear(platform::Label *label)
{
    label->setFrame(QRectF());
    label->setText(QString());
}

} // namespace

MessageCentreCell::MessageCentreCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : MessageCentreCell(true, style, reuseIdentifier, parent)
{
}

MessageCentreCell::MessageCentreCell(bool withClassLine, Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    const qreal width = platform::Screen::main().bounds().width();
    m_iconImage = new platform::ImageView(QRectF(20, 13.5, 68, 68));
    m_iconImage->setCornerRadius(10);
    m_iconImage->setClipsToBounds(true);
    addSubview(m_iconImage);
    // The title starts at x 20 + 68 + 15 = 103 and the lines below share that x. With a class
    // line, the title ends at y 35.5, the class line at 55.5 and the info line at 75.5.
    m_titleLabel = messageCentreLabel(QRectF(m_iconImage->frame().right() + 15, 13.5, 70, 22), 14, Qt::black);
    addSubview(m_titleLabel);
    m_timeLabel = messageCentreLabel(QRectF(width - 120, 13.5, 110, 22), 12, platform::Color::gray(), Qt::AlignRight);
    addSubview(m_timeLabel);
    const qreal x = m_titleLabel->frame().x();
    if (withClassLine) {
        m_classLabel = messageCentreLabel(QRectF(x, m_titleLabel->frame().bottom(), 200, 20), 13, platform::Color::gray());
        addSubview(m_classLabel);
        m_infoLabel = messageCentreLabel(QRectF(x, m_classLabel->frame().bottom(), 180, 20), 13, platform::Color::gray());
    } else {
        // Without the class line the info line ends at y 55.5, which leaves the lower part of the
        // row to the reply.
        m_infoLabel = messageCentreLabel(QRectF(x, m_titleLabel->frame().bottom(), 200, 20), 13, platform::Color::gray());
        m_infoLabel->setNumberOfLines(0);
    }
    addSubview(m_infoLabel);
    // The separator takes the last point of the row: y 94 of a height of 95.
    auto *separator = new platform::ImageView(QRectF(0, 94, width, 1));
    separator->setBackgroundColor(platform::Color::rgb(239, 239, 244));
    addSubview(separator);
}

MessageCentreCellTwo::MessageCentreCellTwo(Style style, const QString &reuseIdentifier, QWidget *parent)
    : MessageCentreCell(false, style, reuseIdentifier, parent)
{
    // The grey label is created first, so the coloured names added after it are drawn over it.
    m_replyLabel = replyPart(platform::Color::gray());
    m_firstReplyLabel = replyPart(ReplyCellParts::nameColor());
    m_secondReplyLabel = replyPart(platform::Color::lightGray());
    m_thirdReplyLabel = replyPart(ReplyCellParts::nameColor());
    // The badge only shows a voice reply's length; a tap on it is the row's.
    m_voiceView = new CustomVoiceView(QRectF());
    m_voiceView->setBackgroundColor(Qt::transparent);
    m_voiceView->setUserInteractionEnabled(false);
    ReplyCellParts::layoutVoiceView(m_voiceView);
    m_voiceView->setHidden(true);
    addSubview(m_voiceView);
}

platform::Label *MessageCentreCellTwo::replyPart(const QColor &colour)
{
    platform::Label *label = messageCentreLabel(QRectF(), 13, colour);
    label->setNumberOfLines(0);
    // Text is held to the top because the frames are taller than the text; centred text would
    // shift and the names would no longer cover their grey copies.
    label->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    addSubview(label);
    return label;
}

void MessageCentreCellTwo::collapseReply()
{
    for (platform::Label *label : {m_replyLabel, m_firstReplyLabel, m_secondReplyLabel, m_thirdReplyLabel})
        messageCentreClear(label);
    // Labels for wrapped pieces are emptied but kept, so a later reply can use them again.
    for (platform::Label *label : std::as_const(m_wrappedParts))
        messageCentreClear(label);
    m_voiceView->setFrame(QRectF());
    m_voiceView->setHidden(true);
}

QList<platform::Label *> MessageCentreCellTwo::colouredParts() const
{
    QList<platform::Label *> parts;
    for (platform::Label *label : {m_firstReplyLabel, m_secondReplyLabel, m_thirdReplyLabel})
        parts.append(label);
    parts.append(m_wrappedParts);
    // Labels without text are not in use for the present reply and are left out.
    parts.removeIf([](const platform::Label *label) { return label->text().isEmpty(); });
    return parts;
}

void MessageCentreCellTwo::showReply(const MessageCentreRows::ReplyLine &line)
{
    const QFont font = platform::Font::system(13);
    const QRectF info = infoLabel()->frame();
    const QString whole = line.whole();
    // The row clips what passes its foot: the label is given only the lines above it, so the
    // last one shown says when more follows.
    const qreal room = kRowHeight - info.bottom() - kReplyPadding;
    m_replyLabel->setText(whole);
    m_replyLabel->setFrame(QRectF(info.x(), info.bottom(), kReplyWidth, m_replyLabel->sizeWithin(kReplyWidth, room).height() + kReplyPadding));

    // Each name stands on its grey copy, a piece on each line the grey line breaks it over.
    platform::Label *const names[] = {m_firstReplyLabel, m_secondReplyLabel, m_thirdReplyLabel};
    // The grey label needs its text and frame by now, since its line breaks decide where the names
    // are cut. When a name needs further pieces, the callback makes labels in the same style as
    // the first three.
    ReplyCellParts::placeNames(ReplyRecord::namePieces(line, m_replyLabel->lineTexts(), font, kReplyPadding), names,
                               m_wrappedParts, [this] { return replyPart(ReplyCellParts::nameColor()); },
                               info.bottomLeft());

    m_voiceView->timeLabel()->setText(line.voiceTime);
    // A text reply leaves the badge as it was, so its hidden state comes from collapseReply.
    if (line.voice) {
        m_voiceView->setHidden(false);
        m_voiceView->setFrame(QRectF(info.x(), m_replyLabel->frame().bottom(), 55, 20));
    }
}
