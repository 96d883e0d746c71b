/*
 * Makes resized copies of an image at scale 1. Both operations answer a null image or an empty
 * size with a default-made Image, and both end in the same smooth scale that ignores proportions.
 * They differ in the pixels they start from: one takes the upright bitmap, the other crops the raw
 * one and passes the orientation along.
 */
#include "core/foundation/ImageKit.h"

#include "platform/ui/Image.h"

#include <QImage>

namespace {

QImage scaledExactly(const QImage &bitmap, const QSizeF &size)
{
    // A side such as 0.3 would round to 0 and give a null image, so each side is at least one
    // pixel.
    const QSize pixels(qMax(1, qRound(size.width())), qMax(1, qRound(size.height())));
    return bitmap.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

platform::Image ImageKit::imageScaleToSize(const platform::Image &image, const QSizeF &size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    return platform::Image(scaledExactly(image.uprightBitmap(), size), 1.0);
}

platform::Image ImageKit::captureWithSize(const platform::Image &image, const QSizeF &size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    const QImage &raw = image.bitmap();
    const double w = raw.width();
    const double h = raw.height();
    const double W = size.width();
    const double H = size.height();
    QRectF crop;
    // A 400x300 bitmap for a 100x100 target has h / H = 3 and w / W = 4, so the else branch keeps
    // a band 300 wide starting at x = 50.
    if (h / H > w / W) {
        const double band = H * w / W;
        crop = QRectF(0, (h - band) / 2, w, band);
    } else {
        const double band = W * h / H;
        crop = QRectF((w - band) / 2, 0, band, h);
    }
    const QImage cropped = raw.copy(crop.toRect());
    return platform::Image(scaledExactly(cropped, size), 1.0, image.orientation());
}
