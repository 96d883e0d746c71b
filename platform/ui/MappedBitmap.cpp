/*
 * Reads and writes bitmaps stored as a header of little-endian 32-bit words followed by rows of
 * 32-bit pixels. map() maps a file into memory and hands it to view(), which has readHeader()
 * check it and then wraps the pixels in a QImage without copying them. encode() writes the same
 * layout from an image. A mapped file stays mapped for as long as image data uses it.
 */
#include "platform/ui/MappedBitmap.h"

#include <QFile>
#include <QSysInfo>
#include <QtEndian>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace platform::MappedBitmap {

namespace {

constexpr char kMappedBitmapMagic[4] = {'B', 'W', 'P', 'X'};
constexpr quint32 kMappedBitmapVersion = 1;
constexpr int kMappedBitmapLargestSide = 16384;

quint32 mappedBitmapWord(const uchar *bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes + at);
}

// The image's cleanup function gets a single pointer, and munmap needs the length as well as the
// address, so both travel in this heap object.
struct MappedBitmapMapping {
    void *address;
    size_t length;
};

// QImage calls this when the last image sharing the pixels goes away.
void mappedBitmapUnmap(void *info)
{
    auto *mapping = static_cast<MappedBitmapMapping *>(info);
    ::munmap(mapping->address, mapping->length);
    delete mapping;
}

} // namespace

Header readHeader(const uchar *bytes, qint64 size)
{
    // Each failed check returns this header untouched; view() recognises it by its invalid format.
    Header header;
    if (!bytes || size < kHeaderSize || std::memcmp(bytes, kMappedBitmapMagic, 4) != 0 || mappedBitmapWord(bytes, 4) != kMappedBitmapVersion)
        return header;
    const quint32 width = mappedBitmapWord(bytes, 8);
    const quint32 height = mappedBitmapWord(bytes, 12);
    const quint32 bytesPerLine = mappedBitmapWord(bytes, 16);
    const quint32 format = mappedBitmapWord(bytes, 20);
    const quint32 scale = mappedBitmapWord(bytes, 24);
    if (width == 0 || height == 0 || width > kMappedBitmapLargestSide || height > kMappedBitmapLargestSide)
        return header;
    // Rows may be padded: a width of 100 needs at least 400 bytes, and up to 131072 are allowed.
    // The multiple of 4 keeps every row aligned for 32-bit pixels.
    if (bytesPerLine < width * 4 || bytesPerLine % 4 != 0 || bytesPerLine > kMappedBitmapLargestSide * 4 * 2)
        return header;
    if (format != 1 && format != 2)
        return header;
    if (scale < 1 || scale > 4)
        return header;
    // The rest of the header must be zero, as encode() leaves it.
    for (int at = 28; at < kHeaderSize; ++at) {
        if (bytes[at] != 0)
            return header;
    }
    // Computed in 64 bits because the largest values allowed, 131072 x 16384, make 2^31, one more
    // than an int holds. Extra bytes after the last row are accepted.
    if (qint64(bytesPerLine) * height > size - kHeaderSize)
        return header;
    header.width = int(width);
    header.height = int(height);
    header.bytesPerLine = int(bytesPerLine);
    header.format = format == 1 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    header.scale = int(scale);
    return header;
}

QImage map(const QString &path, int *scale)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat status {};
    // Besides turning away directories and devices, this rules out an empty file, which mmap would
    // refuse.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < kHeaderSize) {
        ::close(fd);
        return {};
    }
    const size_t length = size_t(status.st_size);
    // The pages are read now, in one call, rather than one fault at a time while painting.
    void *address = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (address == MAP_FAILED)
        return {};
    auto *mapping = new MappedBitmapMapping {address, length};
    QImage image = view(static_cast<const uchar *>(address), qint64(length), scale, mappedBitmapUnmap, mapping);
    // A rejected header leaves no image to run the cleanup, so the mapping is released here.
    if (image.isNull())
        mappedBitmapUnmap(mapping);
    return image;
}

QImage view(const uchar *bytes, qint64 size, int *scale, QImageCleanupFunction cleanup, void *cleanupInfo)
{
    // The pixels are used in place as native 32-bit values, which matches the stored order only on
    // a little-endian machine.
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return {};
    const Header header = readHeader(bytes, size);
    if (header.format == QImage::Format_Invalid)
        return {};
    if (scale)
        *scale = header.scale;
    // Built from const bytes, the image copies its pixels before any write, so the read-only
    // mapping is never written to.
    return QImage(bytes + kHeaderSize, header.width, header.height, header.bytesPerLine, header.format, cleanup,
                  cleanupInfo);
}

QByteArray encode(const QImage &source, int scale)
{
    // A null source stays null through the conversion and is turned away by the check below.
    const QImage image = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                          : QImage::Format_RGB32);
    if (image.isNull() || image.width() > kMappedBitmapLargestSide || image.height() > kMappedBitmapLargestSide || scale < 1 || scale > 4)
        return {};
    const int bytesPerLine = image.width() * 4;
    // The zero fill also covers the header bytes not set below, which readHeader() insists on.
    QByteArray bytes(kHeaderSize + qsizetype(bytesPerLine) * image.height(), '\0');
    auto *out = reinterpret_cast<uchar *>(bytes.data());
    std::memcpy(out, kMappedBitmapMagic, 4);
    qToLittleEndian<quint32>(kMappedBitmapVersion, out + 4);
    qToLittleEndian<quint32>(quint32(image.width()), out + 8);
    qToLittleEndian<quint32>(quint32(image.height()), out + 12);
    qToLittleEndian<quint32>(quint32(bytesPerLine), out + 16);
    qToLittleEndian<quint32>(image.format() == QImage::Format_RGB32 ? 1u : 2u, out + 20);
    qToLittleEndian<quint32>(quint32(scale), out + 24);
    for (int y = 0; y < image.height(); ++y) {
        // Rows are fetched one by one since the image's own stride may differ from the packed one
        // written here.
        const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        uchar *to = out + kHeaderSize + qsizetype(y) * bytesPerLine;
        for (int x = 0; x < image.width(); ++x)
            qToLittleEndian<quint32>(row[x], to + x * 4);
    }
    return bytes;
}

} // namespace platform::MappedBitmap
