#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringView>

namespace platform {

// A font of empty glyphs of every width, made by the app: an emoji stands in a text layout
// as one of its characters, which takes the emoji picture's advance from its own glyph. So a
// text with emoji is laid out with no format pieces, as any text is, and the pictures are
// drawn over the empty places.
//
// Slot k (1..kSlots) is the character kFirstSlot + k - 1, a glyph k/kUnitsPerEm em wide.
// The characters are unassigned ones of plane 3: their line-break class is ideographic, as an
// emoji's is, so lines break around a slot as around an emoji. The font's heights are those of
// the system's Chinese font (WenQuanYi Micro Hei), so a line with emoji is as high as a line
// with a Chinese character.
//
// Editors use its missing glyph, which is empty and of no width: an emoji's own characters set
// in this font alone take no room, and letter spacing gives them the picture's advance.
//
// The font is added to the application's fonts when family() is first asked; the app adds it
// and its blank twin at its start (addFonts).
class EmojiSlotFont {
public:
    EmojiSlotFont() = delete;

    static constexpr int kUnitsPerEm = 2048;
    static constexpr int kSlots = 4096;
    static constexpr char32_t kFirstSlot = 0x3E000;

    // The font's family, loaded once (thread-safe) on the first call.
    static QString family();
    // Adds the slot font and its blank twin to the application's fonts, both at once. The app
    // calls it at its start, before any font is resolved: adding a font makes Qt drop every font
    // engine and fallback list it has worked out, so a font added later (the blank one with the
    // first text box) would have every font in use matched again against all the system's fonts.
    static void addFonts();
    // The character of slot `units` (1..kSlots), as two UTF-16 units.
    static QString slot(int units);
    static char32_t slotCharacter(int units);
    // Whether `c` is a slot's character.
    static bool isSlot(char32_t c) { return c >= kFirstSlot && c < kFirstSlot + kSlots; }
    // A text from outside (a server's, a paste) may hold the slots' characters too. Drawn, they
    // would be the kit's empty slots (a blank up to 2 em wide) or missing-glyph boxes, so
    // wherever a text enters a layout or an editor each stands as U+FFFD instead.
    static constexpr QChar kSlotStandIn = QChar(QChar::ReplacementCharacter);
    // Whether `text` holds a slot's character.
    static bool holdsSlot(QStringView text);
    // `text` with each slot's character replaced by kSlotStandIn (`text` itself when it holds none).
    static QString withoutSlots(const QString &text);
    // Whether a slot's character starts at `position` of `text`.
    static bool isSlotAt(QStringView text, qsizetype position);
    // `font` with the slot font as its first fallback. The family `font` resolves to goes first
    // by its own name: a generic name such as "Sans Serif" is not a family of the database, and
    // the slot font would lead.
    static QFont fallingBackToSlots(const QFont &font);

    // The slot font's blank twin, which maps the characters only emoji are made of to an empty
    // glyph: an editor's font falls back to it, so that Qt lays out no emoji in the colour font
    // (a PNG decode each) where the editor's own emoji formats do not reach, as when it measures
    // its whole line for a paint. Loaded once on the first call.
    static QString blankFamily();
    // `font` with the blank font as its first fallback.
    static QFont fallingBackToBlanks(const QFont &font);

    // The font file: TrueType, with the tables a font engine and the font database read (the
    // blank twin's when `blank`).
    static QByteArray bytes(bool blank = false);
};

} // namespace platform
