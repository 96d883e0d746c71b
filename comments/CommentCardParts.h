#pragma once

// What the unused comment-feed cells share: their card's pale green edges and their bold
// clear labels.

#include <QColor>
#include <QRectF>

namespace platform {
class ImageView;
class Label;
class View;
}

class CommentCardParts {
public:
    CommentCardParts() = delete;

    // RGB 237, 255, 222.
    static QColor edgeColor();
    // An edge line added to `parent` (empty frame unless given).
    static platform::ImageView *addEdge(platform::View *parent, const QRectF &frame = QRectF());
    // A clear label in the bold system font of `size`, added to `parent`.
    static platform::Label *addLabel(platform::View *parent, qreal size, const QColor &colour);
};
