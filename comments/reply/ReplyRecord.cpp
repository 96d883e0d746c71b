#include "comments/reply/ReplyRecord.h"

#include "platform/ui/Font.h"
#include "platform/ui/TextClusters.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TextMeasure.h"
#include "widgets/NSStringEmoji.h"

namespace {

QString replyRecordText(const QVariantMap &reply, const char *key)
{
    return reply.value(QLatin1String(key)).toString();
}

// An answer in the thread: "回复", the answered person and `content`.
QString replyRecordAnswer(const QString &answered, const QString &content)
{
    return QStringLiteral("回复%1：%2").arg(answered, content);
}

// What a reply stores that its thread row or line shows, as the parts a kept measure is found
// by: what kind of reply it is (each kind's text a literal, shared, not made), the writer, the
// answered person and the stored text.
const QString kReplyRecordPostComment = QStringLiteral("comment");
const QString kReplyRecordAnswer = QStringLiteral("answer");
const QString kReplyRecordPostCommentClip = QStringLiteral("comment clip");
const QString kReplyRecordAnswerClip = QStringLiteral("answer clip");

QStringList replyRecordParts(const QVariantMap &reply, const QString &voiceUrl)
{
    const bool clip = !voiceUrl.isEmpty();
    const QString &kind = ReplyRecord::isPostComment(reply) ? (clip ? kReplyRecordPostCommentClip : kReplyRecordPostComment)
                                                            : (clip ? kReplyRecordAnswerClip : kReplyRecordAnswer);
    return {kind, replyRecordText(reply, "topictname"), replyRecordText(reply, "followsname"),
            replyRecordText(reply, "parentcontent")};
}

bool replyRecordPartsPostComment(const QStringList &parts)
{
    return parts.at(0) == kReplyRecordPostComment || parts.at(0) == kReplyRecordPostCommentClip;
}

bool replyRecordPartsClip(const QStringList &parts)
{
    return parts.at(0) == kReplyRecordPostCommentClip || parts.at(0) == kReplyRecordAnswerClip;
}

QString replyRecordThreadText(const QStringList &parts)
{
    // Answers are sent emoji-coded like comments, so both show emoji, as the lines under a
    // post do; the stored text keeps its codes.
    const QString content = NSStringEmoji::decodeString(parts.at(3));
    return replyRecordPartsPostComment(parts) ? content : replyRecordAnswer(parts.at(2), content);
}

ReplyLine replyRecordLine(const QStringList &parts)
{
    const QString writer = ReplyRecord::shortName(parts.at(1));
    const QString answered = ReplyRecord::shortName(parts.at(2));
    ReplyLine line;
    // Every list shows emoji: this app sends teacher-comment replies emoji-coded too, so
    // codes shown as stored would be the writer's own words as "[f014]".
    line.tail = replyRecordPartsClip(parts) ? QStringLiteral(":") : NSStringEmoji::decodeString(QLatin1Char(':') + parts.at(3));
    if (replyRecordPartsPostComment(parts)) {
        line.first = answered;
    } else {
        line.first = writer;
        line.second = QStringLiteral("回复");
        line.third = answered;
    }
    return line;
}

QString replyRecordLineText(const QStringList &parts)
{
    return replyRecordLine(parts).whole();
}

// ReplyRecord::measure() of what `shown` makes of the parts, kept by the parts: asked again
// for a reply seen before, its names are not cut nor its text decoded again.
QSizeF replyRecordShownSize(const QStringList &parts, platform::TextMeasure::Shown shown)
{
    return platform::TextMeasure::shownSize(parts, shown, platform::Font::system(14),
                                            QSizeF(ReplyRecord::kMeasureWidth, ReplyRecord::kMeasureHeight));
}

// A line of a reply line as its label shows it: where in the whole text it starts and ends,
// and its top.
struct ReplyRecordShownLine {
    qsizetype start = 0;
    qsizetype end = 0;
    qreal top = 0;
    QString text;
};

QList<ReplyRecordShownLine> replyRecordShownLines(const QString &whole, const QStringList &lines, const QFont &font)
{
    QList<ReplyRecordShownLine> shown;
    qsizetype at = 0;
    qreal top = 0;
    for (const QString &text : lines) {
        // A line cut with "…" holds less of the text than its length.
        qsizetype length = 0;
        while (length < text.size() && at + length < whole.size() && text.at(length) == whole.at(at + length))
            ++length;
        shown.append({at, at + length, top, text});
        top += platform::TextMeasure::size(text.isEmpty() ? QStringLiteral(" ") : text, font).height();
        at += length;
        // The break that ended the line is no character of it.
        at += platform::TextLayout::lineBreakLength(whole, at);
    }
    return shown;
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
    return replyRecordThreadText(replyRecordParts(reply, QString()));
}

qreal ReplyRecord::threadRowHeight(const QVariantMap &reply)
{
    if (!voiceUrl(reply, ReplyList::TeacherComments).isEmpty())
        return kThreadVoiceRowHeight;
    // Sized by the text the row shows: an emoji's code is six characters, its picture one.
    return replyRecordShownSize(replyRecordParts(reply, QString()), replyRecordThreadText).height() + 50;
}

ReplyLine ReplyRecord::line(const QVariantMap &reply, ReplyList list)
{
    return replyRecordLine(replyRecordParts(reply, voiceUrl(reply, list)));
}

qreal ReplyRecord::lineHeight(const QVariantMap &reply, ReplyList list, bool lastOfPost)
{
    // Sized by the line as it shows: emoji rather than their codes, its own colon, and a
    // clip's line without the text it does not show.
    const QString voice = voiceUrl(reply, list);
    const QSizeF size = replyRecordShownSize(replyRecordParts(reply, voice), replyRecordLineText);
    if (size.width() > kLineVoiceWrapWidth && !voice.isEmpty())
        return size.height() + 25;
    return size.height() + (lastOfPost ? 15 : 5);
}

QList<ReplyNamePiece> ReplyRecord::namePieces(const ReplyLine &line, const QStringList &lines)
{
    return namePieces(line, lines, platform::Font::system(14), 5);
}

QList<ReplyNamePiece> ReplyRecord::namePieces(const ReplyLine &line, const QStringList &lines, const QFont &font,
                                              qreal padding)
{
    const QString whole = line.whole();
    const QList<ReplyRecordShownLine> shown = replyRecordShownLines(whole, lines, font);
    const QString names[] = {line.first, line.second, line.third};
    QList<ReplyNamePiece> pieces;
    qsizetype start = 0;
    for (int name = 0; name < 3; ++name) {
        const qsizetype end = start + names[name].size();
        bool placed = false;
        for (const ReplyRecordShownLine &on : shown) {
            const qsizetype from = qMax(start, on.start), to = qMin(end, on.end);
            const bool emptyHere = start == end && start >= on.start && start <= on.end;
            if (from >= to && !emptyHere)
                continue;
            const QString text = whole.mid(from, qMax<qsizetype>(0, to - from));
            const QSizeF size = platform::TextMeasure::size(text, font);
            // Where the line sets the part's first character, not after whole-point widths.
            pieces.append({name, text,
                           QRectF(platform::TextMeasure::advance(on.text.left(from - on.start), font), on.top,
                                  size.width(), size.height() + padding)});
            placed = true;
            if (emptyHere)
                break;
        }
        if (!placed)
            pieces.append({name, QString(), QRectF()});
        start = end;
    }
    return pieces;
}
