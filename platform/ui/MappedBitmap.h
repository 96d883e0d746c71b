#pragma once

#include <QImage>
#include <QString>

namespace platform {

// A bitmap file whose pixels are stored as the screen takes them (32-bit, opaque or
// premultiplied, rows as in memory), so that showing it costs a file mapping instead of a
// decode: the image returned by `map` reads the file's pages in place. Used for the pictures
// a first frame shows, where a PNG decode and the pages it writes were most of that frame.
//
// Layout (32-bit little-endian words): "BWPX", version 1, width, height, bytes per line, pixel
// format (1 opaque, 2 premultiplied), scale, zeros up to byte 64, then the rows.
namespace MappedBitmap {

constexpr int kHeaderSize = 64;

struct Header {
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    QImage::Format format = QImage::Format_Invalid;
    int scale = 1;
};

// The header `bytes` start with, when it describes rows that fit in `bytes`; otherwise a
// header with format Format_Invalid.
Header readHeader(const uchar *bytes, qint64 size);

// The pixels of the bitmap `bytes` hold, as an image over those very bytes (no copy: they
// must outlive it, or `cleanup` ends them with the image's last copy). Null when `bytes` are
// not such a bitmap.
QImage view(const uchar *bytes, qint64 size, int *scale = nullptr, QImageCleanupFunction cleanup = nullptr,
            void *cleanupInfo = nullptr);

// The file's pixels as an image over its mapping (read-only; the mapping ends with the last
// copy of the image), and its scale. A null image when the file is missing, not such a file or
// shorter than its rows.
QImage map(const QString &path, int *scale = nullptr);

// `image` in this layout (converted to 32-bit opaque or premultiplied).
QByteArray encode(const QImage &image, int scale);

} // namespace MappedBitmap
} // namespace platform
