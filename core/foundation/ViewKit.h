#pragma once

// View operations (see StringKit.h for the kit convention): rounding, snapshots, frame
// edits, filling the superview, a tap action, debugging borders and colour definitions.

#include "core/foundation/tagCommonColorData.h"

#include <QSizeF>

#include <functional>

namespace platform {
class Image;
class View;
} // namespace platform

class ViewKit {
public:
    ViewKit() = delete;

    static void roundedViewWithRadius(platform::View *view, double radius);
    // The view drawn into an opaque image of its size at the screen's scale.
    static platform::Image toImage(platform::View *view);

    static void setFrameLeft(platform::View *view, double left);
    static void setFrameTop(platform::View *view, double top);
    static void setFrameWidth(platform::View *view, double width);
    static void setFrameHeight(platform::View *view, double height);
    static void setFrameOrigin(platform::View *view, double left, double top);
    static void setFrameSize(platform::View *view, const QSizeF &size);
    // Note the order: height first, then width.
    static void setFrameSize(platform::View *view, double height, double width);
    // Takes the superview's whole size at origin (0, 0); nothing without a superview.
    static void fillSuperView(platform::View *view);
    // Turns on user interaction and adds a single-tap recogniser running `action`.
    static void setTapActionWithTarget(platform::View *view, std::function<void()> action);

    // One-point borders in named colours, for layout debugging.
    static void borderRed(platform::View *view);
    static void borderOrange(platform::View *view);
    static void borderYellow(platform::View *view);
    static void borderGreen(platform::View *view);
    static void borderCyan(platform::View *view);
    static void borderBlue(platform::View *view);
    static void borderPurple(platform::View *view);
    static void borderBlack(platform::View *view);
    static void borderWhite(platform::View *view);
    static void borderGray(platform::View *view);

    // Colour definitions; null means the zero definition.
    static void setBackgroundColorWithDef(platform::View *view, const tagCommonColorData *def);
    static void setBorderWithDef(platform::View *view, const tagCommonColorData *def, double width);
};
