#include "notices/messages/MessageCentreCell.h"

#include "comments/reply/ReplyCellParts.h"
#include "media/voice/CustomVoiceView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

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
        m_infoLabel = messageCentreLabel(QRectF(x, m_titleLabel->frame().bottom(), 200, 20), 13, platform::Color::gray());
        m_infoLabel->setNumberOfLines(0);
    }
    addSubview(m_infoLabel);
    auto *separator = new platform::ImageView(QRectF(0, 94, width, 1));
    separator->setBackgroundColor(platform::Color::rgb(239, 239, 244));
    addSubview(separator);
}

MessageCentreCellTwo::MessageCentreCellTwo(Style style, const QString &reuseIdentifier, QWidget *parent)
    : MessageCentreCell(false, style, reuseIdentifier, parent)
{
    const auto replyPart = [this](const QColor &colour) {
        platform::Label *label = messageCentreLabel(QRectF(), 13, colour);
        label->setNumberOfLines(0);
        label->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        addSubview(label);
        return label;
    };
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

void MessageCentreCellTwo::collapseReply()
{
    for (platform::Label *label : {m_replyLabel, m_firstReplyLabel, m_secondReplyLabel, m_thirdReplyLabel}) {
        label->setFrame(QRectF());
        label->setText(QString());
    }
    m_voiceView->setFrame(QRectF());
    m_voiceView->setHidden(true);
}
