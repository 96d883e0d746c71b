#pragma once

#include <QString>
#include <QStringList>

// Emoji text from code points, and the list of the emoji the codec can encode.
class Emoji {
public:
    Emoji() = delete;

    // The text of one Unicode scalar value (1..0x10FFFF, not a surrogate); a null
    // QString for anything else.
    static QString emojiWithCode(qint32 code);

    // The emoji of the emoticons, pictographs, transport and map-symbols blocks that the
    // merged encode table knows, block by block, ascending within each block.
    static QStringList allEmoji();
};
