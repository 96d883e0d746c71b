/*
 * Draws one reply as a compact line, with coloured name labels laid exactly over a grey label that
 * holds the whole text. showReply() sets and measures the grey line first, then placeNames() puts
 * the names where that line shows them, and last the clip's view is placed after or under the
 * text, or hidden. Cells are reused, so each call has to reset what the previous reply left.
 */
#include "comments/reply/TeacherCommentFootCell.h"

#include "comments/reply/ReplyCellParts.h"
#include "media/voice/CustomVoiceView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace {

platform::Label *footCellLabel(const QColor &color)
{
    auto *label = new platform::Label(QRectF());
    label->setFont(platform::Font::system(14));
    label->setTextColor(color);
    // Zero lifts the line limit, so a long reply wraps instead of being cut.
    label->setNumberOfLines(0);
    label->setBackgroundColor(Qt::transparent);
    return label;
}

} // namespace

const QString TeacherCommentFootCell::kReuseIdentifier = QStringLiteral("TeacherCommentFootCell");

TeacherCommentFootCell::TeacherCommentFootCell(std::function<void(const platform::IndexPath &)> voiceTapped)
    : TableViewCell(Style::Default, kReuseIdentifier)
    , m_replyLabel(footCellLabel(platform::Color::gray()))
    , m_firstReplyLabel(footCellLabel(ReplyCellParts::nameColor()))
    , m_secondReplyLabel(footCellLabel(platform::Color::lightGray()))
    , m_thirdReplyLabel(footCellLabel(ReplyCellParts::nameColor()))
    , m_voiceView(ReplyCellParts::makeVoiceView(std::move(voiceTapped)))
{
    setSelectionStyle(SelectionStyle::None);
    m_voiceView->setHidden(true);
    // Order sets the stacking: the grey line lies at the bottom, the names cover it, and the voice
    // view, added last, stays on top.
    for (platform::View *view : {m_replyLabel, m_firstReplyLabel, m_secondReplyLabel, m_thirdReplyLabel})
        contentView()->addSubview(view);
    contentView()->addSubview(m_voiceView);
}

QList<platform::Label *> TeacherCommentFootCell::nameLabels() const
{
    return QList<platform::Label *>{m_firstReplyLabel, m_secondReplyLabel, m_thirdReplyLabel} + m_nameTailLabels;
}

void TeacherCommentFootCell::showReply(const QVariantMap &reply, ReplyRecord::ReplyList list, const platform::IndexPath &path)
{
    const ReplyLine line = ReplyRecord::line(reply, list);
    const QSizeF whole = ReplyRecord::measure(line.whole());
    m_replyLabel->setText(line.whole());
    m_replyLabel->setFrame(QRectF(60, 0, ReplyRecord::kMeasureWidth, whole.height() + 5));
    // Must follow the text and frame of m_replyLabel, because the names are split by the line
    // breaks that label reports.
    placeNames(line);
    m_voiceView->setIndexPath(path);
    m_voiceView->timeLabel()->setText(ReplyRecord::voiceTimeText(reply));
    if (ReplyRecord::voiceUrl(reply, list).isEmpty()) {
        m_voiceView->setHidden(true);
        // A reused cell may still show the last reply's clip, so the view is both hidden and
        // emptied of its size.
        m_voiceView->setFrame(QRectF());
        return;
    }
    m_voiceView->setHidden(false);
    ReplyCellParts::layoutVoiceView(m_voiceView);
    // A wide text gets its clip underneath: with a height of 34 the view starts at y = 39.
    // Otherwise it follows the three pieces on the same line: widths of 40, 28 and 40 give x = 60
    // + 108 + 10 = 178.
    if (whole.width() > ReplyRecord::kLineVoiceWrapWidth)
        m_voiceView->setFrame(QRectF(60, whole.height() + 5, 55, 20));
    else
        m_voiceView->setFrame(QRectF(60 + ReplyRecord::measure(line.first).width() + ReplyRecord::measure(line.second).width()
                                         + ReplyRecord::measure(line.third).width() + 10,
                                     3, 55, 20));
}

void TeacherCommentFootCell::placeNames(const ReplyLine &line)
{
    // Each name stands on its grey copy, broken where the grey line breaks it: the part of a
    // name that the line carries on to its next line is drawn there by a view of its own.
    platform::Label *const names[] = {m_firstReplyLabel, m_secondReplyLabel, m_thirdReplyLabel};
    ReplyCellParts::placeNames(ReplyRecord::namePieces(line, m_replyLabel->lineTexts()), names, m_nameTailLabels,
                               [this] {
                                   platform::Label *tail = footCellLabel(ReplyCellParts::nameColor());
                                   // Extra labels go below the voice view, so a name carried on to
                                   // the next line does not cover the clip.
                                   contentView()->insertSubviewBelow(tail, m_voiceView);
                                   return tail;
                               },
                               QPointF(60, 0));
}
