#include "widgets/Tool.h"

#include "platform/ui/ImageView.h"

#include <vector>

void Tool::ImageHandleWithImageView(platform::ImageView *imageView, const QString &imageName)
{
    if (!imageView)
        return;
    imageView->setImage(platform::Image::named(imageName));
    imageView->setCornerRadius(90);
    imageView->setBorderWidth(10);
    imageView->setBorderColor(Qt::black);
    imageView->setClipsToBounds(true);
}

int Tool::boxSizeForLevel(double level)
{
    if (level < 0 || level > 1)
        level = 0.5;
    return int(level * 100) | 1;
}

platform::Image Tool::blurryImage(const platform::Image &image, double level)
{
    if (image.isNull())
        return image;
    const int box = boxSizeForLevel(level);
    const int radius = box / 2;
    // Whatever the stored format, work on 32-bit pixels with four 8-bit components.
    const QImage source = image.bitmap().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = source.width();
    const int h = source.height();

    // Sums along each row over the box, edge pixels extended, then along each column of
    // those sums: the k x k box sum of every component, divided once.
    std::vector<quint32> rowSums(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int c = 0; c < 4; ++c) {
            const int shift = c * 8;
            auto at = [&](int x) { return quint32((line[qBound(0, x, w - 1)] >> shift) & 0xff); };
            quint32 sum = 0;
            for (int x = -radius; x <= radius; ++x)
                sum += at(x);
            for (int x = 0; x < w; ++x) {
                rowSums[(size_t(y) * w + x) * 4 + c] = sum;
                sum += at(x + radius + 1);
                sum -= at(x - radius);
            }
        }
    }
    QImage result(w, h, QImage::Format_RGB32);
    const quint32 area = quint32(box) * quint32(box);
    std::vector<quint32> columnSum(size_t(w) * 4);
    auto rowAt = [&](int y, int x, int c) { return rowSums[(size_t(qBound(0, y, h - 1)) * w + x) * 4 + c]; };
    for (int x = 0; x < w; ++x) {
        for (int c = 0; c < 4; ++c) {
            quint32 sum = 0;
            for (int y = -radius; y <= radius; ++y)
                sum += rowAt(y, x, c);
            columnSum[size_t(x) * 4 + c] = sum;
        }
    }
    for (int y = 0; y < h; ++y) {
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < w; ++x) {
            quint32 pixel = 0xff000000; // the alpha byte is ignored: the result is opaque
            for (int c = 0; c < 3; ++c) {
                quint32 &sum = columnSum[size_t(x) * 4 + c];
                pixel |= ((sum + area / 2) / area) << (c * 8);
                sum += rowAt(y + radius + 1, x, c);
                sum -= rowAt(y - radius, x, c);
            }
            out[x] = pixel;
        }
    }
    // The blurred picture keeps the source's scale and orientation, so it shows the same way.
    return platform::Image(result, image.scale(), image.orientation());
}
