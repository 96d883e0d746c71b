// The mapped bitmaps the build prepares (launch pictures). Any bytes are read as nothing or
// as an image whose rows lie inside those bytes; what is read writes back to a bitmap that
// reads as the same pixels and scale, and, where its rows were packed, to the very bytes read.

#include "fuzz/FuzzTarget.h"

#include "platform/ui/MappedBitmap.h"

#include <QImage>

BW_FUZZ_TARGET(mapped_bitmap)
{
    using namespace platform;
    const QByteArray input = fuzzsupport::bytes(data, size);
    const auto *bytes = reinterpret_cast<const uchar *>(input.constData());
    const MappedBitmap::Header header = MappedBitmap::readHeader(bytes, input.size());
    int scale = 0;
    const QImage image = MappedBitmap::view(bytes, input.size(), &scale);
    BW_FUZZ_CHECK(image.isNull() == (header.format == QImage::Format_Invalid));
    if (image.isNull())
        return 0;
    const qint64 rowsEnd = MappedBitmap::kHeaderSize + qint64(header.bytesPerLine) * header.height;
    BW_FUZZ_CHECK(rowsEnd <= input.size());
    BW_FUZZ_CHECK(image.width() == header.width && image.height() == header.height && scale == header.scale);
    BW_FUZZ_CHECK(image.constBits() == bytes + MappedBitmap::kHeaderSize);
    // Touching every row reads only what the input holds (the sanitizers see any read past it).
    quint32 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        sum += reinterpret_cast<const quint32 *>(image.constScanLine(y))[image.width() - 1];
    (void)sum;

    const QByteArray written = MappedBitmap::encode(image, scale);
    int writtenScale = 0;
    const QImage reread = MappedBitmap::view(reinterpret_cast<const uchar *>(written.constData()), written.size(), &writtenScale);
    BW_FUZZ_CHECK(!reread.isNull() && writtenScale == scale && reread.format() == image.format());
    BW_FUZZ_CHECK(reread == image);
    if (header.bytesPerLine == header.width * 4)
        BW_FUZZ_CHECK(written == input.left(rowsEnd));
    return 0;
}
