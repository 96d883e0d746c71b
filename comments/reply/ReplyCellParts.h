#pragma once

// What the thread's row and the lists' reply line share: the name colour, a clip view
// pictured as both show it, with its one tap recogniser, and the names laid over a line.

#include "comments/reply/ReplyRecord.h"
#include "platform/ui/IndexPath.h"

#include <QColor>
#include <QList>
#include <QPointF>

#include <functional>

class CustomVoiceView;
namespace platform {
class Label;
}

class ReplyCellParts {
public:
    ReplyCellParts() = delete;

    // Names and the avatar's frame (RGB 70, 163, 16).
    static QColor nameColor();
    // A clip view with its green bubble, white length and play icon; a tap calls `tapped`
    // with the view's index path (the row it was last filled for).
    static CustomVoiceView *makeVoiceView(std::function<void(const platform::IndexPath &)> tapped);
    // Back to the pictured layout (the player may have moved or swapped its images).
    static void layoutVoiceView(CustomVoiceView *view);
    // Shows a reply line's names over its grey copy: each piece (ReplyRecord::namePieces) on
    // its frame moved by `origin`, a name's first piece on its own label of `names`, the pieces
    // a wrapped line carries on to its later lines on `tails` (made by `makeTail` when more are
    // needed, in the name's colour). The tails left over are emptied.
    static void placeNames(const QList<ReplyNamePiece> &pieces, platform::Label *const (&names)[3],
                           QList<platform::Label *> &tails, const std::function<platform::Label *()> &makeTail,
                           const QPointF &origin);
};
