#include "widgets/NSStringEmoji.h"

#include "widgets/Emoji.h"

#include "platform/ui/TextClusters.h"

#include <QStringView>

namespace {

// Calls `step` with each composed character sequence (extended grapheme cluster) of
// `text`, so that an emoji with its modifiers, a ZWJ sequence or a flag is seen whole.
template<typename Step>
void forEachSequence(const QString &text, Step &&step)
{
    platform::TextClusters walk(text);
    qsizetype start = 0;
    for (qsizetype end = walk.next(); end > start; start = end, end = walk.next())
        step(QStringView(text).sliced(start, end - start));
}

bool isSingle(QStringView sequence, char16_t unit)
{
    return sequence.size() == 1 && sequence.at(0).unicode() == unit;
}

} // namespace

QString NSStringEmoji::encodeString(const QString &text, const EmojiCodeTables &tables)
{
    const EmojiDictionary &dict = tables.encodeDictionary();
    QString result;
    bool changed = false;
    forEachSequence(text, [&](QStringView sequence) {
        if (tables.mayStartEncodeKey(sequence.at(0))) {
            const auto found = dict.constFind(sequence.toString());
            if (found != dict.constEnd()) {
                if (!changed) {
                    result.reserve(text.size() + 16);
                    result.append(QStringView(text).first(sequence.data() - text.constData()));
                    changed = true;
                }
                result.append(encodeEmojiString(found.value()));
                return;
            }
        }
        if (changed)
            result.append(sequence);
    });
    return changed ? result : text;
}

QString NSStringEmoji::decodeString(const QString &text, const EmojiCodeTables &tables)
{
    // Without a "[" nothing is collected and every sequence is copied; only "?" can go.
    if (!text.contains(QLatin1Char('[')))
        return QString(text).remove(QLatin1Char('?'));

    QString result;
    result.reserve(text.size());
    QString code;
    qsizetype openedAt = -1; // where the "[" of the code being collected stands in `text`
    forEachSequence(text, [&](QStringView sequence) {
        if (isSingle(sequence, u'[')) {
            if (openedAt < 0)
                openedAt = sequence.data() - text.constData();
        } else if (isSingle(sequence, u']')) {
            if (openedAt < 0) {
                result.append(sequence);
                return;
            }
            result.append(decodeEmojiString(code, tables));
            code.clear();
            openedAt = -1;
        } else if (openedAt >= 0) {
            code.append(sequence);
        } else {
            result.append(sequence);
        }
    });
    // A "[" that is never closed was no code: the user's text stays as typed.
    if (openedAt >= 0)
        result.append(QStringView(text).sliced(openedAt));
    return result.remove(QLatin1Char('?'));
}

QString NSStringEmoji::encodeEmojiString(const QString &code)
{
    return QLatin1Char('[') + code + QLatin1Char(']');
}

QString NSStringEmoji::decodeEmojiString(const QString &code, const EmojiCodeTables &tables)
{
    if (code.size() < 3)
        return QStringLiteral("");
    return Emoji::emojiWithCode(tables.codePointOfCode(code));
}

EmojiDictionary NSStringEmoji::encodeDictionary(const EmojiCodeTables &tables)
{
    return tables.encodeDictionary();
}
