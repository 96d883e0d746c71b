/*
 * Checks a tab button's layout first as arithmetic and then as drawn pixels. The two rect methods
 * are static and need no button, while the drawing test grabs a real one of 100 by 100 and samples
 * points that follow from the second layout case.
 */
#include "support/TestSupport.h"

#include "media/TabBarItem.h"
#include "platform/ui/Image.h"

#include <QImage>

TEST(TabBarItemTest, PictureSitsAboveTheTitleWhateverTheButtonsSize)
{
    struct Case {
        QSizeF size;
        QRectF image;
        QRectF title;
    };
    // The picture is 45 square, centred across and 15 from the top; the title starts 30 above the
    // bottom. For 80 by 80 that gives x = (80 - 45) / 2 = 17.5 and y = 80 - 30 = 50.
    const Case cases[] = {
        {{80, 80}, {17.5, 15, 45, 45}, {0, 50, 80, 12}},
        {{100, 100}, {27.5, 15, 45, 45}, {0, 70, 100, 12}},
        // Too short: the title overlaps the picture's lower part and nothing moves.
        {{60, 50}, {7.5, 15, 45, 45}, {0, 20, 60, 12}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size.width());
        // The content rectangle's origin is never added.
        const QRectF content(QPointF(7, 9), c.size);
        EXPECT_EQ(TabBarItem::imageRectForContentRect(content), c.image);
        EXPECT_EQ(TabBarItem::titleRectForContentRect(content), c.title);
    }
}

TEST(TabBarItemTest, StartsWithASmallBlackTitle)
{
    TabBarItem item(QRectF(0, 0, 100, 100));
    EXPECT_EQ(item.titleFont().pixelSize(), 12);
    EXPECT_EQ(item.titleColor(), QColor(Qt::black));
    EXPECT_EQ(item.frame(), QRectF(0, 0, 100, 100));
}

TEST(TabBarItemTest, DrawsThePictureInItsSquareAndTheTitleBelow)
{
    QImage red(90, 90, QImage::Format_ARGB32);
    red.fill(Qt::red);
    TabBarItem item(QRectF(0, 0, 100, 100));
    item.setBackgroundColor(Qt::white);
    item.setImage(platform::Image(red, 2.0));
    item.setTitle(QStringLiteral("班级通知"));
    item.resize(100, 100);
    // On a dense screen the grab holds more than one pixel per point; scaling it to 100 by 100
    // lets the checks use points as pixels.
    const QImage shot = item.grab().toImage().scaled(100, 100);

    auto isRed = [&](int x, int y) { return shot.pixelColor(x, y) == QColor(Qt::red); };
    EXPECT_TRUE(isRed(50, 37));                     // picture centre
    EXPECT_TRUE(isRed(29, 16));                     // near its top left corner
    EXPECT_FALSE(isRed(20, 37));                    // left of the square
    EXPECT_FALSE(isRed(50, 10));                    // above it
    EXPECT_FALSE(isRed(50, 64));                    // below it
    // Glyph shapes depend on the font, so one dark pixel in the title's band, y 70 to 81, is
    // enough.
    bool titleInked = false;
    for (int y = 70; y < 82; ++y)
        for (int x = 20; x < 80; ++x)
            titleInked = titleInked || shot.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(titleInked);
}
