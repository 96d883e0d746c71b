#pragma once

// Button operations (see StringKit.h for the kit convention): one title for every state,
// background images by image or by stretchable image name, title colours from colour
// definitions.

#include "core/foundation/tagCommonColorData.h"

#include <QString>

namespace platform {
class Button;
class Image;
} // namespace platform

class ButtonKit {
public:
    ButtonKit() = delete;

    // Normal, selected, highlighted and disabled.
    static void setTitleForAllState(platform::Button *button, const QString &title);
    // Sets each background image that is not null.
    static void setBgImg(platform::Button *button, const platform::Image &normal, const platform::Image &highlighted);
    static void setBgImg(platform::Button *button, const platform::Image &normal, const platform::Image &highlighted,
                         const platform::Image &selected);
    // Each non-empty name becomes a stretchable image with the given caps.
    static void setBgImgWithName(platform::Button *button, const QString &normal, const QString &highlighted,
                                 qint64 stretchLeft, qint64 stretchTop);
    static void setBgImgWithName(platform::Button *button, const QString &normal, const QString &highlighted,
                                 const QString &selected, qint64 stretchLeft, qint64 stretchTop);
    // The title colour for the state; null means the zero definition.
    static void setTitleColorWithDef(platform::Button *button, const tagCommonColorData *def, int state);
};
