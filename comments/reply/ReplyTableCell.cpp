/*
 * Creates a reply row's subviews once and refills them for each reply. The constructor sets what
 * is the same for all replies; showReply() sets texts, frames and whether the clip shows. Its
 * geometry has to agree with ReplyRecord::threadRowHeight(), because the separator is placed on
 * the last point of the height given there.
 */
#include "comments/reply/ReplyTableCell.h"

#include "comments/reply/ReplyCellParts.h"
#include "comments/reply/ReplyRecord.h"
#include "media/voice/CustomVoiceView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QUrl>

const QString ReplyTableCell::kReuseIdentifier = QStringLiteral("ReplyTableCell");

// The text label and the separator start with empty frames, as their places depend on the reply.
// The callback is moved into the clip view's tap recogniser; the cell keeps no copy.
ReplyTableCell::ReplyTableCell(std::function<void(const platform::IndexPath &)> voiceTapped)
    : TableViewCell(Style::Default, kReuseIdentifier)
    , m_usrImageView(new platform::ImageView(QRectF(10, 10, 40, 40)))
    , m_userNameLabel(new platform::Label(QRectF(60, 10, 130, 25)))
    , m_releaseDateLabel(new platform::Label(QRectF(200, 10, 110, 25)))
    , m_voiceView(ReplyCellParts::makeVoiceView(std::move(voiceTapped)))
    , m_replyLabel(new platform::Label(QRectF()))
    , m_topLineView(new platform::View(QRectF()))
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    m_usrImageView->setBackgroundColor(Qt::transparent);
    m_usrImageView->setCornerRadius(5);
    m_usrImageView->setClipsToBounds(true);
    m_usrImageView->setBorderWidth(2);
    m_usrImageView->setBorderColor(ReplyCellParts::nameColor());
    m_userNameLabel->setFont(platform::Font::system(15));
    m_userNameLabel->setBackgroundColor(Qt::transparent);
    m_releaseDateLabel->setFont(platform::Font::system(12));
    m_releaseDateLabel->setTextColor(platform::Color::lightGray());
    m_releaseDateLabel->setBackgroundColor(Qt::transparent);
    m_replyLabel->setNumberOfLines(0);
    // Must stay the font ReplyRecord measures with, or the label's frame and the row's height no
    // longer fit the text.
    m_replyLabel->setFont(platform::Font::system(14));
    m_replyLabel->setTextColor(platform::Color::gray());
    m_replyLabel->setBackgroundColor(Qt::transparent);
    m_topLineView->setBackgroundColor(platform::Color::lightGray());
    // The casts give the list one element type, without which the loop's braces would not compile.
    for (platform::View *view : {static_cast<platform::View *>(m_usrImageView), static_cast<platform::View *>(m_userNameLabel),
                                 static_cast<platform::View *>(m_releaseDateLabel), static_cast<platform::View *>(m_voiceView),
                                 static_cast<platform::View *>(m_replyLabel), m_topLineView})
        contentView()->addSubview(view);
}

void ReplyTableCell::showReply(const QVariantMap &reply, const platform::IndexPath &path, qreal width)
{
    m_userNameLabel->setText(ReplyRecord::threadWriter(reply));
    platform::ImageLoader::shared().setImage(m_usrImageView, QUrl(reply.value(QStringLiteral("headpicurl")).toString()),
                                             platform::Image::named(QStringLiteral("default_avatar_bg.png")));
    m_releaseDateLabel->setText(reply.value(QStringLiteral("parentdate")).toString());
    // Made and measured for voice replies too, because the clip stands at the text's right edge: a
    // text 80 wide puts it at x = 140.
    const QString text = ReplyRecord::threadText(reply);
    const QSizeF size = ReplyRecord::measure(text);
    m_replyLabel->setText(text);
    m_replyLabel->setFrame(QRectF(60, 40, size.width(), size.height()));
    // Set before the early return, so the clip's path follows the row even while it is hidden.
    m_voiceView->setIndexPath(path);
    // Without a clip the separator follows the text: for a text 34 high it lies at 40 + 34 + 9 =
    // 83 and ends at 84, which is the row height of 34 + 50.
    if (ReplyRecord::voiceUrl(reply, ReplyRecord::ReplyList::TeacherComments).isEmpty()) {
        m_voiceView->setHidden(true);
        m_voiceView->setFrame(QRectF());
        m_topLineView->setFrame(QRectF(0, 40 + size.height() + 9, width, 1));
        return;
    }
    m_voiceView->setHidden(false);
    m_voiceView->setFrame(QRectF(60 + size.width(), 40, 50, 18));
    // Run on every fill, since the view may come from an earlier row with its images changed.
    ReplyCellParts::layoutVoiceView(m_voiceView);
    m_voiceView->timeLabel()->setText(ReplyRecord::voiceTimeText(reply));
    // A voice row has a fixed height whatever its text measures: 67 + 1 is kThreadVoiceRowHeight,
    // 68.
    m_topLineView->setFrame(QRectF(0, 67, width, 1));
}
