// The downloaded welcome picture's check, the one the picture cache reads its files through
// (platform::WholePicture). Whatever it accepts decodes to a picture, and an
// accepted PNG or JPEG cut by its last byte (trailing zero padding aside) is refused: a
// picture cut short never replaces the stored one. The same bytes answer the same twice.

#include "fuzz/FuzzTarget.h"

#include "core/requests/WelcomePictureReply.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

BW_FUZZ_TARGET(welcome_picture_file)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    const bool accepted = WelcomePictureReply::pictureDecodesWhole(input);
    BW_FUZZ_CHECK(WelcomePictureReply::pictureDecodesWhole(input) == accepted);
    if (!accepted)
        return 0;
    BW_FUZZ_CHECK(!QImage::fromData(input).isNull());
    QBuffer buffer;
    buffer.setData(input);
    const QByteArray format = QImageReader(&buffer).format();
    if (format == "png" || format == "jpeg") {
        QByteArray cut = input;
        while (cut.endsWith('\0'))
            cut.chop(1);
        cut.chop(1);
        BW_FUZZ_CHECK(!WelcomePictureReply::pictureDecodesWhole(cut));
    }
    return 0;
}
