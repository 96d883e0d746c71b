#pragma once

#include "widgets/EmojiCodeTables.h"

#include <QStringList>

#include <span>

// The filter shared by the per-block emoji classes.
class EmojiBlockFilter {
public:
    struct Range {
        char32_t first;
        char32_t last; // inclusive
    };

    // The emoji of `ranges`, in their order, whose text (the bare character) `dict` has
    // as a key.
    static QStringList emojiInDict(std::span<const Range> ranges, const EmojiDictionary &dict);
};
