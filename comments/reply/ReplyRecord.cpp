#include "comments/reply/ReplyRecord.h"

#include "platform/ui/Font.h"
#include "platform/ui/TextClusters.h"
#include "platform/ui/TextMeasure.h"
#include "widgets/NSStringEmoji.h"

namespace {

QString replyRecordText(const QVariantMap &reply, const char *key)
{
    return reply.value(QLatin1String(key)).toString();
}

// An answer in the thread: "回复", the answered person and `content`.
QString replyRecordAnswer(const QVariantMap &reply, const QString &content)
{
    return QStringLiteral("回复%1：%2").arg(replyRecordText(reply, "followsname"), content);
}

} // namespace

bool ReplyRecord::isPostComment(const QVariantMap &reply)
{
    return replyRecordText(reply, "parenttype") == QLatin1String("001");
}

QString ReplyRecord::postRepliesKey(ReplyList list)
{
    return list == ReplyList::Moments ? QStringLiteral("comments") : QStringLiteral("topic");
}

QString ReplyRecord::voiceUrlKey(ReplyList list)
{
    return list == ReplyList::Moments ? QStringLiteral("videopath") : QStringLiteral("vieopath");
}

QString ReplyRecord::voiceUrl(const QVariantMap &reply, ReplyList list)
{
    return reply.value(voiceUrlKey(list)).toString();
}

QString ReplyRecord::voiceTimeText(const QVariantMap &reply)
{
    return replyRecordText(reply, "videotime") + QLatin1Char('"');
}

QString ReplyRecord::shortName(const QString &name)
{
    // Characters as a reader counts them: a flag, a family or a keycap is one, never cut.
    using platform::TextClusters;
    if (TextClusters::left(name, kShortNameLength).size() == name.size())
        return name;
    return TextClusters::left(name, 4) + QStringLiteral("..") + TextClusters::right(name, 2);
}

QSizeF ReplyRecord::measure(const QString &text)
{
    return platform::TextMeasure::size(text, platform::Font::system(14), QSizeF(kMeasureWidth, kMeasureHeight));
}

qreal ReplyRecord::advance(const QString &text)
{
    return platform::TextMeasure::advance(text, platform::Font::system(14));
}

QString ReplyRecord::threadWriter(const QVariantMap &reply)
{
    const QString writer = replyRecordText(reply, "topictname");
    return writer.isEmpty() ? replyRecordText(reply, "followsname") : writer;
}

QString ReplyRecord::threadText(const QVariantMap &reply)
{
    // Answers are sent emoji-coded like comments, so both show emoji, as the lines under a
    // post do; the stored text keeps its codes.
    const QString content = NSStringEmoji::decodeString(replyRecordText(reply, "parentcontent"));
    return isPostComment(reply) ? content : replyRecordAnswer(reply, content);
}

qreal ReplyRecord::threadRowHeight(const QVariantMap &reply)
{
    if (!voiceUrl(reply, ReplyList::TeacherComments).isEmpty())
        return kThreadVoiceRowHeight;
    // The row is sized by the text as stored, emoji codes and all.
    const QString stored = replyRecordText(reply, "parentcontent");
    return measure(isPostComment(reply) ? stored : replyRecordAnswer(reply, stored)).height() + 50;
}

ReplyLine ReplyRecord::line(const QVariantMap &reply, ReplyList list)
{
    const QString writer = shortName(replyRecordText(reply, "topictname"));
    const QString answered = shortName(replyRecordText(reply, "followsname"));
    ReplyLine line;
    // Every list shows emoji: this app sends teacher-comment replies emoji-coded too, so
    // codes shown as stored would be the writer's own words as "[f014]".
    line.tail = voiceUrl(reply, list).isEmpty()
                    ? NSStringEmoji::decodeString(QLatin1Char(':') + replyRecordText(reply, "parentcontent"))
                    : QStringLiteral(":");
    if (isPostComment(reply)) {
        line.first = answered;
    } else {
        line.first = writer;
        line.second = QStringLiteral("回复");
        line.third = answered;
    }
    return line;
}

qreal ReplyRecord::lineHeight(const QVariantMap &reply, ReplyList list, bool lastOfPost)
{
    const QString writer = shortName(replyRecordText(reply, "topictname"));
    const QString answered = shortName(replyRecordText(reply, "followsname"));
    // The teacher comments list sizes its line by the text it shows; the album and moments
    // lists keep sizing by the stored text, codes and all.
    const QString content = replyRecordText(reply, "parentcontent");
    const QString text = QStringLiteral("：")
                       + (list == ReplyList::TeacherComments ? NSStringEmoji::decodeString(content) : content);
    const QSizeF size = measure(isPostComment(reply) ? answered + text : writer + QStringLiteral("回复") + answered + text);
    if (size.width() > kLineVoiceWrapWidth && !voiceUrl(reply, list).isEmpty())
        return size.height() + 25;
    return size.height() + (lastOfPost ? 15 : 5);
}
