#pragma once

#include "platform/ui/Image.h"

#include <QString>

namespace platform {
class ImageView;
}

// Image helpers of the list screens.
class Tool {
public:
    Tool() = delete;

    // Shows the named image in a 180-point circle look: corner radius 90, a 10-point black
    // border, clipped.
    static void ImageHandleWithImageView(platform::ImageView *imageView, const QString &imageName);
    // A box blur of `level` (0 ... 1; anything else counts as 0.5): the box is the whole
    // part of level x 100 made odd, edges extended. The result is opaque.
    static platform::Image blurryImage(const platform::Image &image, double level);
    // The box size a level gives.
    static int boxSizeForLevel(double level);
};
