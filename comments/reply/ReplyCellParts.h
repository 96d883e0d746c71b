#pragma once

// What the thread's row and the lists' reply line share: the name colour, and a clip view
// pictured as both show it, with its one tap recogniser.

#include "platform/ui/IndexPath.h"

#include <QColor>

#include <functional>

class CustomVoiceView;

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
};
