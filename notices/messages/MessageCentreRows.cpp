/*
 * Turns raw values of the home-page reply into the texts the rows show. The functions keep no
 * state: each takes its values, reads them through HXJModel where their type may vary, and returns
 * a finished text, line or list. replyLine gives the names and the tail separately so that the
 * cell can colour the names.
 */
#include "notices/messages/MessageCentreRows.h"

#include "comments/reply/ReplyRecord.h"
#include "core/foundation/HXJModel.h"
#include "platform/ui/TextClusters.h"
#include "widgets/NSStringEmoji.h"

#include <limits>

QString MessageCentreRows::attendanceText(const QVariant &present, const QVariant &absent)
{
    const qint64 here = HXJModel::toIntegerWithJsonValue(present);
    const qint64 away = HXJModel::toIntegerWithJsonValue(absent);
    // Counts come from the server: a sum past the integer range stays at its edge.
    qint64 total = 0;
    // A sum can overflow only when both counts have the same sign, so the sign of one tells which
    // edge was passed. Ordinary counts such as 18 present and 2 absent give a total of 20.
    if (__builtin_add_overflow(here, away, &total))
        total = here > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return QStringLiteral("总共%1人 实到%2人 未到%3人").arg(total).arg(here).arg(away);
}

QString MessageCentreRows::circularTime(const QString &date)
{
    if (date.size() < 5)
        return date;
    return date.mid(5);
}

QString MessageCentreRows::circularText(const QVariantMap &circular)
{
    const QString type = HXJModel::toStringWithJsonValue(circular.value(QStringLiteral("circulartype")));
    if (type == QLatin1String("001"))
        return HXJModel::toStringWithJsonValue(circular.value(QStringLiteral("circularcontent")));
    if (type == QLatin1String("002"))
        return QStringLiteral("您有一条语音通知请点击收听");
    // A type that is neither "001" nor "002", a missing one included, gets the picture text.
    return QStringLiteral("您有一条图片通知请点击查看");
}

QString MessageCentreRows::cookbookTime(const QString &date)
{
    const qsizetype day = date.indexOf(QStringLiteral("日"));
    // "2024年3月5日 周二" becomes "2024年3月5日"; a date without "日" is shown whole.
    return day < 0 ? date : date.left(day + 1);
}

QString MessageCentreRows::commentTime(const QString &date)
{
    const QStringList parts = date.split(QLatin1Char('-'));
    if (parts.size() < 3)
        return date;
    // "2024-03-05" becomes "03月05日", with the leading zeros kept.
    return QStringLiteral("%1月%2日").arg(parts.at(1), parts.at(2));
}

MessageCentreRows::ReplyLine MessageCentreRows::replyLine(const QVariantMap &reply)
{
    const auto text = [&reply](const char *key) { return HXJModel::toStringWithJsonValue(reply.value(QLatin1String(key))); };
    ReplyLine line;
    const QString replier = ReplyRecord::shortName(text("topictname"));
    const QString answered = ReplyRecord::shortName(text("followsname"));
    // A reply counts as a voice reply when it has a clip path, whatever text it also carries.
    line.voice = !text("videopath").isEmpty();
    if (line.voice) {
        line.tail = QStringLiteral(":");
    } else {
        // Counted and cut as shown: emoji decoded as the comments list shows them, and whole
        // characters, so a cut never leaves half a code or half a character.
        const QString content = NSStringEmoji::decodeString(text("parentcontent"));
        const QString head = platform::TextClusters::left(content, kReplyTextLength);
        // The head is shorter than the content only if something was cut, so a text of exactly 12
        // characters gets no "...".
        line.tail = QStringLiteral(":") + (head.size() < content.size() ? head + QStringLiteral("...") : content);
    }
    // Type "001" shows one name, the answered one, and leaves the other two parts empty; other
    // types read as "A回复B" before the tail.
    if (text("parenttype") == QLatin1String("001")) {
        line.first = answered;
    } else {
        line.first = replier;
        line.second = QStringLiteral("回复");
        line.third = answered;
    }
    line.voiceTime = text("videotime") + QLatin1Char('"');
    return line;
}

QVariantMap MessageCentreRows::placeholderCircular()
{
    // The type must be "001", or circularText would show a voice or picture text in place of this
    // content.
    return {{QStringLiteral("circularcontent"), QStringLiteral("暂无通知公告")},
            {QStringLiteral("circulardate"), QString()},
            {QStringLiteral("circulartime"), QString()},
            {QStringLiteral("circulartype"), QStringLiteral("001")}};
}

QVariantList MessageCentreRows::paddedCirculars(const QVariantList &circulars, int count)
{
    QVariantList out = circulars;
    // Lists are only lengthened: one circular with a count of 3 gains two placeholders, and a
    // longer list stays whole.
    while (out.size() < count)
        out.append(placeholderCircular());
    return out;
}
