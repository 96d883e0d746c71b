/*
 * Checks how pictures are found by name, turned upright and placed in a view, and how text is
 * measured. The named-image tests read a temporary folder filled by the fixture, while the
 * orientation and placement tests compare small shapes whose results can be worked out by hand.
 * The text tests compare against measured line heights and widths, since the default font differs
 * between machines. The image folder and the measuring functions are static settings, so whoever
 * changes one must reset it before the next test.
 */
#include "QtPrinters.h"

#include "support/TestSupport.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextMeasure.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

using namespace platform;

namespace {

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Image::setImagesDir(dir.path());
        QImage plain(40, 20, QImage::Format_ARGB32);
        plain.fill(Qt::red);
        plain.save(dir.path() + QStringLiteral("/plain.png"));
        QImage retina(80, 40, QImage::Format_ARGB32);
        retina.fill(Qt::blue);
        // 80 x 40 pixels at scale 2 make 40 x 20 points, the same size as the plain picture, so
        // only scale and colour tell the two apart.
        retina.save(dir.path() + QStringLiteral("/sharp@2x.png"));
        // A JPEG under a ".png" name, which Qt's PNG reader alone refuses.
        QImage photo(12, 10, QImage::Format_RGB32);
        photo.fill(Qt::yellow);
        photo.save(dir.path() + QStringLiteral("/photo.png"), "JPG");
        QFile svg(dir.path() + QStringLiteral("/drawn.svg"));
        ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
        // The file is closed when it goes out of scope at the end of SetUp, so the text is on disk
        // before a test reads it.
        svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='30' height='25'><rect width='30' height='25' fill='#00ff00'/></svg>");
    }
    // The folder is deleted along with the fixture, so the static path must not go on pointing to
    // it.
    void TearDown() override { Image::setImagesDir({}); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ImageTest, NamedImagesCarryTheirScaleAndMissingOnesAreNull)
{
    struct Case {
        const char *name;
        QSizeF points;
        qreal scale;
        QRgb pixel;
    };
    // A name finds its file with or without "@2x", and the drawing answers to another extension or
    // to none. The drawing comes at scale 2 but keeps its 30 x 25 size in points.
    const Case cases[] = {
        {"plain.png", {40, 20}, 1, qRgb(255, 0, 0)},
        {"sharp.png", {40, 20}, 2, qRgb(0, 0, 255)},
        {"drawn.png", {30, 25}, 2, qRgb(0, 255, 0)},
        {"drawn", {30, 25}, 2, qRgb(0, 255, 0)},
        {"drawn@2x.png", {30, 25}, 2, qRgb(0, 255, 0)},
        {"drawn.tiff", {30, 25}, 2, qRgb(0, 255, 0)},
        {"sharp@2x.png", {40, 20}, 2, qRgb(0, 0, 255)},
    };
    for (const Case &c : cases) {
        const Image image = Image::named(QString::fromUtf8(c.name));
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(image.size(), c.points) << c.name;
        EXPECT_EQ(image.scale(), c.scale) << c.name;
        // The mask drops the alpha byte, so colours compare alike whatever the bitmap's format.
        EXPECT_EQ(image.bitmap().pixel(1, 1) & 0xffffff, c.pixel & 0xffffff) << c.name;
    }
    const Image photo = Image::named(QStringLiteral("photo.png"));
    ASSERT_FALSE(photo.isNull()) << "a picture under another format's name still reads";
    EXPECT_EQ(photo.size(), QSizeF(12, 10));
    EXPECT_TRUE(Image::named(QStringLiteral("missing.png")).isNull());
    EXPECT_TRUE(Image::named(QString()).isNull());
}

TEST_F(ImageTest, SidewaysOrientationsSwapTheSizeAndTurnThePixelsUpright)
{
    QImage raw(4, 2, QImage::Format_RGB32);
    raw.fill(Qt::white);
    // One marked corner is enough: within each of the two upright sizes, the four orientations
    // send it to four different corners.
    raw.setPixel(0, 0, qRgb(255, 0, 0)); // top-left marker
    struct Case {
        Image::Orientation orientation;
        QSize upright;
        QPoint marker;
    };
    // Right is a clockwise quarter turn, (x, y) to (height - 1 - y, x), so (0, 0) lands on (1, 0).
    // Left goes to (y, width - 1 - x), which is (0, 3). LeftMirrored swaps x and y, leaving the
    // marker where it was.
    const Case cases[] = {
        {Image::Orientation::Up, {4, 2}, {0, 0}},
        {Image::Orientation::Down, {4, 2}, {3, 1}},
        {Image::Orientation::Right, {2, 4}, {1, 0}},
        {Image::Orientation::Left, {2, 4}, {0, 3}},
        {Image::Orientation::UpMirrored, {4, 2}, {3, 0}},
        {Image::Orientation::DownMirrored, {4, 2}, {0, 1}},
        {Image::Orientation::LeftMirrored, {2, 4}, {0, 0}},
        {Image::Orientation::RightMirrored, {2, 4}, {1, 3}},
    };
    for (const Case &c : cases) {
        const Image image(raw, 1.0, c.orientation);
        EXPECT_EQ(image.size(), QSizeF(c.upright)) << int(c.orientation);
        const QImage upright = image.uprightBitmap();
        EXPECT_EQ(upright.size(), c.upright) << int(c.orientation);
        EXPECT_EQ(upright.pixel(c.marker) & 0xffffff, 0xff0000u) << int(c.orientation);
    }
}

TEST(ImageViewPlacement, ContentModesPlaceTheImage)
{
    const QRectF box(0, 0, 100, 100);
    const QSizeF wide(200, 100);
    struct Case {
        ContentMode mode;
        QRectF expected;
    };
    // Fit takes the smaller factor, 100 / 200 = 0.5, giving 100 x 50 with (100 - 50) / 2 = 25
    // above. Fill takes the larger, 1, giving 200 x 100 that starts at (100 - 200) / 2 = -50.
    // Center does not scale, so here it matches Fill.
    const Case cases[] = {
        {ContentMode::ScaleToFill, {0, 0, 100, 100}},
        {ContentMode::ScaleAspectFit, {0, 25, 100, 50}},
        {ContentMode::ScaleAspectFill, {-50, 0, 200, 100}},
        {ContentMode::Center, {-50, 0, 200, 100}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImageView::placement(wide, box, c.mode), c.expected) << int(c.mode);
}

TEST(TextMeasure, WrapsToTheWidthAndCanBeReplaced)
{
    const QFont font = QFont();
    const QString text = QStringLiteral("今天天气很好，我们一起去公园玩吧，小朋友们都很开心。");
    const QSizeF oneLine = TextMeasure::size(text, font);
    // A height of 0 means no limit on height; the 30 used below caps it.
    const QSizeF wrapped = TextMeasure::size(text, font, QSizeF(100, 0));
    EXPECT_LE(wrapped.width(), 100);
    EXPECT_GT(wrapped.height(), oneLine.height() * 2);
    EXPECT_EQ(TextMeasure::size(text, font, QSizeF(100, 30)).height(), 30);
    // Empty text has no size at all, not the height of one blank line.
    EXPECT_EQ(TextMeasure::size(QString(), font, QSizeF(100, 0)), QSizeF(0, 0));

    TextMeasure::setMeasure([](const QString &t, const QFont &, const QSizeF &) { return QSizeF(t.size(), 10); });
    EXPECT_EQ(TextMeasure::size(QStringLiteral("abc"), font), QSizeF(3, 10));
    // An empty function brings the built-in measure back; without this the later tests would get
    // the fake sizes.
    TextMeasure::setMeasure({});
    EXPECT_NE(TextMeasure::size(QStringLiteral("abc"), font), QSizeF(3, 10));
}

TEST(TextMeasure, WordWrapBreaksBetweenWordsAndInsideOnlyAWordTooLongForALine)
{
    const QFont font = QFont();
    // Room for ten letters, plus half a unit so that rounding does not push the tenth onto the
    // next line.
    const qreal width = TextMeasure::size(QString(10, QLatin1Char('x')), font).width() + 0.5;
    const QSizeF oneLine = TextMeasure::size(QStringLiteral("x"), font);
    // Three words of six, each alone on a line by words; by characters two lines are full.
    const QString words = QStringLiteral("xxxxxx xxxxxx xxxxxx");
    // Two words hold twelve letters, too many for a line of ten, so each word gets its own. Broken
    // anywhere, the 20 characters fill two lines.
    EXPECT_EQ(TextMeasure::size(words, font, QSizeF(width, 0), TextMeasure::Wrap::Word).height(), 3 * oneLine.height());
    EXPECT_EQ(TextMeasure::size(words, font, QSizeF(width, 0), TextMeasure::Wrap::Character).height(),
              2 * oneLine.height());
    // One word three times as wide as the box is cut into three either way, as a label draws
    // it: a measure that kept it whole gave a label one line for three.
    const QString word(30, QLatin1Char('x'));
    const QSizeF byWord = TextMeasure::size(word, font, QSizeF(width, 0), TextMeasure::Wrap::Word);
    const QSizeF byCharacter = TextMeasure::size(word, font, QSizeF(width, 0), TextMeasure::Wrap::Character);
    EXPECT_LE(byWord.width(), width);
    EXPECT_EQ(byWord.height(), 3 * oneLine.height());
    EXPECT_EQ(byCharacter, byWord);
    // Both modes give the same size here, so this cannot show which one is the default; the
    // replaced measure below does.
    EXPECT_EQ(TextMeasure::size(word, font, QSizeF(width, 0)), byWord);

    // The height tells which mode was passed in: 1 for Character, 2 for anything else.
    TextMeasure::setWrapMeasure([](const QString &t, const QFont &, const QSizeF &, TextMeasure::Wrap wrap) {
        return QSizeF(t.size(), wrap == TextMeasure::Wrap::Character ? 1 : 2);
    });
    EXPECT_EQ(TextMeasure::size(QStringLiteral("ab"), font, QSizeF(10, 0), TextMeasure::Wrap::Character), QSizeF(2, 1));
    // Height 2 shows that leaving the mode out does not mean Character.
    EXPECT_EQ(TextMeasure::size(QStringLiteral("ab"), font, QSizeF(10, 0)), QSizeF(2, 2));
    TextMeasure::setWrapMeasure({});
}
