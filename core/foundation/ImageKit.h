#pragma once

// Image operations (see StringKit.h for the kit convention).

#include <QSizeF>

namespace platform {
class Image;
} // namespace platform

class ImageKit {
public:
    ImageKit() = delete;

    // The image drawn upright into exactly `size` pixels at scale 1 (aspect not kept).
    static platform::Image imageScaleToSize(const platform::Image &image, const QSizeF &size);
    // The centred aspect-fill thumbnail: the largest centred part of the raw pixels with the
    // target's proportions, scaled to `size`, keeping the image's orientation, at scale 1.
    static platform::Image captureWithSize(const platform::Image &image, const QSizeF &size);
};
