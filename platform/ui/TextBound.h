#pragma once

#include <QString>

namespace platform {

// How much of a text the boxes over the screen (the HUD, alerts) show. Their texts often
// come from a server, which may send a message of any length; a box shows what fits the
// screen, so it takes only the head of a text (cut between whole characters as a person sees
// them, ending in "…") and gives it no more lines than the screen leaves it.
//
//   label->setText(TextBound::cut(message));
//   const qreal room = TextBound::room(bounds().height(), kIconAndPadding);
//   const qreal height = label->sizeWithin(width, room).height();  // the whole lines that fit
class TextBound {
public:
    TextBound() = delete;

    // A screenful of Chinese in the HUD (13 characters a line, some twenty lines), and more
    // than an alert's message shows of any script: what is cut off could never be seen.
    static constexpr qsizetype kMaxLength = 300;
    // Kept free above and below a box, so the status bar and a little of the screen show.
    static constexpr qreal kScreenMargin = 40;

    // `text` when it is at most `maxLength` UTF-16 units long; else its head, ended at a
    // grapheme-cluster boundary (a surrogate pair, a ZWJ family, a flag or a letter with its
    // marks stays whole or goes whole), with "…", at most `maxLength` units in all. Where
    // nothing but line breaks is left out, the head comes without "…".
    static QString cut(const QString &text, qsizetype maxLength = kMaxLength);
    // The height a box's text may take on a screen `screenHeight` tall, when the rest of the
    // box (icon, padding, buttons) takes `chrome`; at least a point.
    static qreal room(qreal screenHeight, qreal chrome);
};

} // namespace platform
