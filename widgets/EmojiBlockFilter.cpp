/*
 * Walks ranges of code points and keeps the characters the dictionary has as keys, with
 * Emoji::emojiWithCode building the text for each lookup.
 */
#include "widgets/EmojiBlockFilter.h"

#include "widgets/Emoji.h"

QStringList EmojiBlockFilter::emojiInDict(std::span<const Range> ranges, const EmojiDictionary &dict)
{
    QStringList found;
    if (dict.isEmpty())
        return found;
    for (const Range &range : ranges) {
        for (char32_t c = range.first; c <= range.last; ++c) {
            const QString text = Emoji::emojiWithCode(static_cast<qint32>(c));
            if (dict.contains(text))
                found.append(text);
        }
    }
    return found;
}
