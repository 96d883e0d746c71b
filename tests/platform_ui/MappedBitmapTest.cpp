/*
 * Checks the bitmap format that keeps raw pixels behind a fixed header, from bytes in memory to
 * files on disk. Pictures are encoded and read back, spoiled bytes must give a null image, mapped
 * files must keep their pixels through copies, and the launch pictures must come from such files
 * and match their PNGs. The first three tests share one generated picture of 7 by 5 pixels, and
 * their expected sizes and spoiled header words are worked out from it.
 */
#include "QtPrinters.h"

#include "platform/ui/Image.h"
#include "platform/ui/MappedBitmap.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>

using namespace platform;

namespace {

// A small picture with a gradient, so every pixel differs from its neighbours.
QImage mappedBitmapPicture(QImage::Format format)
{
    // At x = 6 and y = 4 red is 180, green 200 and alpha 210, so no channel wraps past 255. Alpha
    // stays between 120 and 210, which gives formats with alpha translucent pixels to carry.
    QImage picture(7, 5, format);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x * 30, y * 50, 200 - x * 10, 120 + x * 15));
    }
    return picture;
}

// Overwrites four bytes at a byte offset without a bounds check, so `at` + 4 must fit in the
// array. data() detaches shared bytes first, which leaves the array they were copied from
// unchanged.
void setWord(QByteArray &bytes, int at, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

// Whether `address` lies in a mapping of a file whose name ends with `fileName`.
bool mappedFromFileNamed(const uchar *address, const QString &fileName)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const auto at = quintptr(address);
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line);
        // The slash makes the whole file name match, not just the tail of a longer one.
        if (!text.endsWith(QLatin1Char('/') + fileName))
            continue;
        // A line starts with its range in hex, such as 1000-3000. The end is exclusive: 0x2fff is
        // inside, 0x3000 is not.
        const QStringList range = text.section(QLatin1Char(' '), 0, 0).split(QLatin1Char('-'));
        if (range.size() == 2 && at >= range[0].toULongLong(nullptr, 16) && at < range[1].toULongLong(nullptr, 16))
            return true;
    }
    return false;
}

} // namespace

TEST(MappedBitmapTest, WrittenPicturesReadBackWithTheirPixelsAndScale)
{
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32, QImage::Format_RGB888}) {
        const QImage picture = mappedBitmapPicture(format);
        const QByteArray bytes = MappedBitmap::encode(picture, 2);
        // Four bytes are stored per pixel whatever the source format: 7 * 4 * 5 = 140 after the
        // header, also for RGB888 with its three.
        ASSERT_EQ(bytes.size(), MappedBitmap::kHeaderSize + 7 * 4 * 5) << format;
        int scale = 0;
        const QImage read = MappedBitmap::view(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size(), &scale);
        ASSERT_FALSE(read.isNull()) << format;
        EXPECT_EQ(scale, 2);
        // Pictures with alpha keep it premultiplied, as the screen takes them; others are opaque.
        const QImage::Format expected = picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
        EXPECT_EQ(read.format(), expected) << format;
        EXPECT_EQ(read, picture.convertToFormat(expected)) << format;
    }
}

TEST(MappedBitmapTest, BytesThatAreNotAWholeBitmapReadAsNothing)
{
    const QByteArray good = MappedBitmap::encode(mappedBitmapPicture(QImage::Format_RGB32), 2);
    // Proves that the unspoiled bytes are accepted; otherwise the cases below could pass for
    // another reason.
    ASSERT_FALSE(MappedBitmap::view(reinterpret_cast<const uchar *>(good.constData()), good.size()).isNull());
    // Each case breaks one thing. With 28-byte rows, a height of 6 asks for 168 bytes where 140
    // follow the header, and 0xffffffff rows would come to -28 bytes in signed 32-bit arithmetic,
    // which a plain size comparison would let through.
    const std::pair<const char *, std::function<void(QByteArray &)>> cases[] = {
        {"other magic", [](QByteArray &b) { b[0] = 'X'; }},
        {"other version", [](QByteArray &b) { setWord(b, 4, 2); }},
        {"no width", [](QByteArray &b) { setWord(b, 8, 0); }},
        {"no height", [](QByteArray &b) { setWord(b, 12, 0); }},
        {"too wide", [](QByteArray &b) { setWord(b, 8, 16385); }},
        {"rows shorter than the width", [](QByteArray &b) { setWord(b, 16, 7 * 4 - 4); }},
        {"rows not of whole pixels", [](QByteArray &b) { setWord(b, 16, 7 * 4 + 2); }},
        {"rows longer than the bytes", [](QByteArray &b) { setWord(b, 16, 7 * 4 * 2); }},
        {"height past the bytes", [](QByteArray &b) { setWord(b, 12, 6); }},
        {"huge height", [](QByteArray &b) { setWord(b, 12, 0xffffffffu); }},
        {"unknown format", [](QByteArray &b) { setWord(b, 20, 3); }},
        {"no scale", [](QByteArray &b) { setWord(b, 24, 0); }},
        {"scale 5", [](QByteArray &b) { setWord(b, 24, 5); }},
        {"reserved bytes used", [](QByteArray &b) { b[40] = 1; }},
        {"last pixel cut", [](QByteArray &b) { b.chop(1); }},
        {"header cut", [](QByteArray &b) { b.truncate(MappedBitmap::kHeaderSize - 1); }},
        {"empty", [](QByteArray &b) { b.clear(); }},
    };
    for (const auto &[name, spoil] : cases) {
        QByteArray bytes = good;
        spoil(bytes);
        EXPECT_TRUE(MappedBitmap::view(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size()).isNull()) << name;
        // The header reader must refuse too, even when only the length is wrong; it reports that
        // through the format.
        EXPECT_EQ(MappedBitmap::readHeader(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size()).format,
                  QImage::Format_Invalid)
            << name;
    }
}

TEST(MappedBitmapTest, MappedFilesKeepTheirPixelsForEveryCopyAndRefuseWhatIsNotOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage picture = mappedBitmapPicture(QImage::Format_ARGB32_Premultiplied);
    const QString path = dir.filePath(QStringLiteral("picture.bwpx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(MappedBitmap::encode(picture, 3));
    file.close();

    QImage copy;
    {
        int scale = 0;
        const QImage mapped = MappedBitmap::map(path, &scale);
        ASSERT_FALSE(mapped.isNull());
        EXPECT_EQ(scale, 3);
        copy = mapped;
    }
    // The first image is gone; its copy still reads the mapping.
    EXPECT_EQ(copy, picture);
    // Writing to a copy gives it pixels of its own; the file stays as it was.
    copy.setPixel(0, 0, qRgba(1, 2, 3, 255));
    EXPECT_EQ(MappedBitmap::map(path), picture);

    EXPECT_TRUE(MappedBitmap::map(dir.filePath(QStringLiteral("missing.bwpx"))).isNull());
    EXPECT_TRUE(MappedBitmap::map(dir.path()).isNull());
    // WriteOnly alone would empty the file on opening; ReadWrite keeps the bytes that are to be
    // shortened.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Takes off one pixel: 136 bytes now follow a header that still promises 140.
    file.resize(file.size() - 4);
    file.close();
    EXPECT_TRUE(MappedBitmap::map(path).isNull());
}

TEST(MappedBitmapTest, LaunchPicturesPreparedByTheBuildShowTheSamePixelsAsTheirPngs)
{
    for (const QString &name : {QStringLiteral("启动页"), QStringLiteral("启动页4")}) {
        const Image launch = Image::named(name + QStringLiteral(".png"));
        ASSERT_FALSE(launch.isNull()) << name.toStdString();
        EXPECT_EQ(launch.scale(), 2.0) << name.toStdString();
        QImageReader png(Image::imagesDir() + QLatin1Char('/') + name + QStringLiteral("@2x.png"));
        const QImage decoded = png.read();
        ASSERT_FALSE(decoded.isNull()) << name.toStdString();
        // QImage equality needs equal formats, so both sides are brought to RGB32 first.
        EXPECT_EQ(launch.bitmap().convertToFormat(QImage::Format_RGB32), decoded.convertToFormat(QImage::Format_RGB32)) << name.toStdString();
        // Read in place: the pixels lie in this process's mapping of the prepared file.
        EXPECT_TRUE(mappedFromFileNamed(launch.bitmap().constBits(), name + QStringLiteral(".bwpx"))) << name.toStdString();
    }
}
