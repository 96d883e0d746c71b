/*
 * Turns code points into text and joins four per-block emoji lists, all drawn from the one shared
 * encode dictionary.
 */
#include "widgets/Emoji.h"

#include "widgets/EmojiCodeTables.h"
#include "widgets/EmojiEmoticons.h"
#include "widgets/EmojiMapSymbols.h"
#include "widgets/EmojiPictographs.h"
#include "widgets/EmojiTransport.h"

QString Emoji::emojiWithCode(qint32 code)
{
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // Zero is turned away too, so the decode tables' 0 for no emoji gives a null string, not a NUL
    // character.
    if (code < 1 || code > 0x10FFFF || surrogate)
        return {};
    const char32_t scalar = static_cast<char32_t>(code);
    return QString::fromUcs4(&scalar, 1);
}

QStringList Emoji::allEmoji()
{
    const EmojiDictionary &dict = EmojiCodeTables::shared().encodeDictionary();
    return EmojiEmoticons::allEmoticonsInDict(dict) + EmojiPictographs::allPictographsInDict(dict)
        + EmojiTransport::allTransportInDict(dict) + EmojiMapSymbols::allMapSymbolsInDict(dict);
}
