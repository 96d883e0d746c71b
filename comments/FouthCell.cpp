/*
 * Creates the row's views once, in the constructor, and hands them out through accessors. Card,
 * edges and labels get no frame or text here, so the user of the cell must supply both.
 */
#include "comments/FouthCell.h"

#include "comments/CommentCardParts.h"
#include "comments/reply/ReplyCellParts.h"
#include "media/voice/CustomVoiceView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"

FouthCell::FouthCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(style, reuseIdentifier, parent)
{
    // Added first, because later siblings draw above earlier ones and the white fill would
    // otherwise cover them.
    m_backView = new platform::View;
    m_backView->setBackgroundColor(Qt::white);
    addSubview(m_backView);
    m_leftLine = CommentCardParts::addEdge(this);
    m_rightLine = CommentCardParts::addEdge(this);
    m_replyLabel = CommentCardParts::addLabel(this, 15, platform::Color::gray());
    m_replyLabel->setNumberOfLines(0);
    m_firstReplyLabel = CommentCardParts::addLabel(this, 15, ReplyCellParts::nameColor());
    m_secondReplyLabel = CommentCardParts::addLabel(this, 15, platform::Color::lightGray());
    m_thirdReplyLabel = CommentCardParts::addLabel(this, 15, ReplyCellParts::nameColor());
    m_voiceView = new CustomVoiceView(QRectF());
    m_voiceView->setBackgroundColor(platform::Color::clear());
    ReplyCellParts::layoutVoiceView(m_voiceView);
    // Stays hidden until the user of the cell reveals it.
    m_voiceView->setHidden(true);
    addSubview(m_voiceView);
}
