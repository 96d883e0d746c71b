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
    for (platform::View *view : {m_replyLabel, m_firstReplyLabel, m_secondReplyLabel, m_thirdReplyLabel})
        contentView()->addSubview(view);
    contentView()->addSubview(m_voiceView);
}

void TeacherCommentFootCell::showReply(const QVariantMap &reply, ReplyRecord::ReplyList list, const platform::IndexPath &path)
{
    const ReplyLine line = ReplyRecord::line(reply, list);
    const QSizeF whole = ReplyRecord::measure(line.whole());
    const QSizeF first = ReplyRecord::measure(line.first);
    const QSizeF second = ReplyRecord::measure(line.second);
    const QSizeF third = ReplyRecord::measure(line.third);
    m_firstReplyLabel->setText(line.first);
    m_secondReplyLabel->setText(line.second);
    m_thirdReplyLabel->setText(line.third);
    m_replyLabel->setText(line.whole());
    m_replyLabel->setFrame(QRectF(60, 0, ReplyRecord::kMeasureWidth, whole.height() + 5));
    // Each name stands on its grey copy: it starts where the whole line sets it, not after the
    // whole-point widths of the names before it.
    m_firstReplyLabel->setFrame(QRectF(60, 0, first.width(), first.height() + 5));
    m_secondReplyLabel->setFrame(QRectF(60 + ReplyRecord::advance(line.first), 0, second.width(), second.height() + 5));
    m_thirdReplyLabel->setFrame(
        QRectF(60 + ReplyRecord::advance(line.first + line.second), 0, third.width(), third.height() + 5));
    m_voiceView->setIndexPath(path);
    m_voiceView->timeLabel()->setText(ReplyRecord::voiceTimeText(reply));
    if (ReplyRecord::voiceUrl(reply, list).isEmpty()) {
        m_voiceView->setHidden(true);
        m_voiceView->setFrame(QRectF());
        return;
    }
    m_voiceView->setHidden(false);
    ReplyCellParts::layoutVoiceView(m_voiceView);
    if (whole.width() > ReplyRecord::kLineVoiceWrapWidth)
        m_voiceView->setFrame(QRectF(60, whole.height() + 5, 55, 20));
    else
        m_voiceView->setFrame(QRectF(60 + first.width() + second.width() + third.width() + 10, 3, 55, 20));
}
