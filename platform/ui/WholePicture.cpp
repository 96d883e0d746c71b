/*
 * Decodes a picture with Qt, then judges from the last bytes whether the data is complete; the
 * one-argument form builds on the other and discards an incomplete image.
 */
#include "platform/ui/WholePicture.h"

#include <QBuffer>
#include <QImageReader>

namespace platform {

QImage WholePicture::decode(const QByteArray &bytes, bool *whole)
{
    if (whole)
        *whole = false;
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull() || !whole)
        return image;
    // Nothing may follow a PNG's end mark: even one padding byte makes it count as cut short.
    if (format == "png") {
        *whole = bytes.endsWith(QByteArray::fromHex("0000000049454e44ae426082"));
    } else if (format == "jpeg" || format == "jpg") {
        // Some writers pad a JPEG with zeros after its end mark.
        qsizetype end = bytes.size();
        // Data of only zeros stops at 0, and the `end >= 2` test then keeps the two reads in
        // range.
        while (end > 0 && bytes.at(end - 1) == '\0')
            --end;
        *whole = end >= 2 && bytes.at(end - 2) == '\xFF' && bytes.at(end - 1) == '\xD9';
    } else {
        *whole = true;
    }
    return image;
}

QImage WholePicture::decode(const QByteArray &bytes)
{
    bool whole = false;
    QImage image = decode(bytes, &whole);
    return whole ? image : QImage();
}

} // namespace platform
