#pragma once

#include "widgets/EmojiCodeTables.h"

#include <QString>

// Converts between texts with emoji and the servers' form, in which every emoji of the
// app's code tables is written as "[" + code + "]". Every function returns a new text.
// The tables default to the app bundle's; tests pass their own.
class NSStringEmoji {
public:
    NSStringEmoji() = delete;

    // Every composed character sequence that the merged encode table has as a key becomes
    // its bracketed code; everything else is kept as typed (brackets are not escaped).
    static QString encodeString(const QString &text,
                                const EmojiCodeTables &tables = EmojiCodeTables::shared());

    // Every bracketed code becomes its emoji, or nothing when no table knows it; a "["
    // inside a code is dropped and the code goes on. A "[" never closed keeps the rest of
    // the text as it is, and a "]" outside a code stays. Finally every "?" is removed.
    static QString decodeString(const QString &text,
                                const EmojiCodeTables &tables = EmojiCodeTables::shared());

    // "[" + code + "]".
    static QString encodeEmojiString(const QString &code);

    // The emoji of one code (without brackets): an empty, non-null text when the code is
    // shorter than three UTF-16 units; a null QString when no emoji results.
    static QString decodeEmojiString(const QString &code,
                                     const EmojiCodeTables &tables = EmojiCodeTables::shared());

    // The five encode tables merged (face, flower, status, symbol, meal; later wins).
    static EmojiDictionary encodeDictionary(const EmojiCodeTables &tables = EmojiCodeTables::shared());
};
