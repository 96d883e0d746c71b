/*
 * Paints the sample pictures with QPainter and returns them as PNG bytes. A public method creates
 * an image of fixed size, covers its background, layers shapes from the shared helpers, draws the
 * text last and hands the image to png(). Later calls paint over earlier ones, so the order of the
 * calls is the depth of the scene. No state is kept between calls: the same arguments repeat the
 * same scene. The helpers leave their pen and brush set on the painter, so code that follows one
 * sets its own before drawing.
 */
#include "tools/devserver/SamplePictures.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <iterator>

namespace devserver {

namespace {

const QColor kAccent(3, 183, 237);
// Indexed by qAbs(variant) % 5, so any small variant, negative ones too, finds a colour: 7 and -7
// both give entry 2.
const QColor kPalette[] = {QColor(255, 170, 60), QColor(120, 200, 110), QColor(240, 110, 130),
                           QColor(140, 130, 230), QColor(70, 190, 200)};

// The cast gives null both without an application object and with a plain QCoreApplication, so
// console tools and tests get pictures without text.
bool canDrawText()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

QByteArray png(const QImage &image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named: a buffer has no file suffix from which Qt could tell it.
    image.save(&buffer, "PNG");
    return out;
}

// Centres the text both ways in `rect` and wraps it between words. It leaves a coloured pen on the
// painter, which would outline any shape drawn next, so callers draw their text after the shapes.
void drawText(QPainter &p, const QRectF &rect, const QString &text, int pixelSize, const QColor &color,
              bool bold = true)
{
    if (!canDrawText())
        return;
    QFont font;
    // A pixel size keeps the text in proportion to the picture whatever the screen's resolution
    // is.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(color);
    p.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, text);
}

// The glow reaches 1.8 radii. Its middle stop lies at 0.55 * 1.8 = 0.99 radii, just at the disc's
// edge, so the visible halo fades from there to nothing. For radius 70 the halo ends at 126.
void drawSun(QPainter &p, QPointF centre, qreal radius)
{
    QRadialGradient glow(centre, radius * 1.8);
    glow.setColorAt(0, QColor(255, 236, 140));
    glow.setColorAt(0.55, QColor(255, 210, 90, 180));
    glow.setColorAt(1, QColor(255, 210, 90, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, radius * 1.8, radius * 1.8);
    p.setBrush(QColor(255, 205, 70));
    p.drawEllipse(centre, radius, radius);
}

// `at` is the centre of the middle puff, not a corner. The three puffs reach from 90 * scale left
// of it to 98 * scale right of it: at x 150 and scale 1.2, from 42 to about 268.
void drawCloud(QPainter &p, QPointF at, qreal scale)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawEllipse(at, 60 * scale, 38 * scale);
    p.drawEllipse(at + QPointF(50 * scale, 8 * scale), 48 * scale, 32 * scale);
    p.drawEllipse(at + QPointF(-48 * scale, 10 * scale), 42 * scale, 28 * scale);
}

// `top` is a reference height, not the highest point. Widths follow the picture, but the offsets
// from `top` are fixed pixels: in a 280 high picture with `top` 120 the front hill starts at 120 +
// 160, right on the bottom edge.
void drawHills(QPainter &p, const QSizeF &size, qreal top)
{
    QPainterPath back;
    back.moveTo(0, top + 60);
    back.cubicTo(size.width() * 0.3, top - 40, size.width() * 0.6, top + 120, size.width(), top + 20);
    back.lineTo(size.width(), size.height());
    back.lineTo(0, size.height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 215, 120));
    p.drawPath(back);
    // The front hill comes second so that it covers the lower part of the back one.
    QPainterPath front;
    front.moveTo(0, top + 160);
    front.cubicTo(size.width() * 0.4, top + 60, size.width() * 0.7, top + 200, size.width(), top + 130);
    front.lineTo(size.width(), size.height());
    front.lineTo(0, size.height());
    p.setBrush(QColor(105, 190, 95));
    p.drawPath(front);
}

// A small kindergarten house: walls, a roof, a door and two windows.
void drawHouse(QPainter &p, QRectF walls)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 248, 230));
    p.drawRoundedRect(walls, 8, 8);
    // The eaves stand out 20 pixels on both sides and start 4 below the walls' top, so no gap
    // shows between roof and walls. The peak rises 0.55 of the walls' height above them.
    QPainterPath roof;
    roof.moveTo(walls.left() - 20, walls.top() + 4);
    roof.lineTo(walls.center().x(), walls.top() - walls.height() * 0.55);
    roof.lineTo(walls.right() + 20, walls.top() + 4);
    roof.closeSubpath();
    p.setBrush(QColor(235, 95, 80));
    p.drawPath(roof);
    // Across the walls the door takes 0.4 to 0.6 of the width and the windows 0.1 to 0.32 and 0.68
    // to 0.9, so they stay clear of each other at any size.
    const qreal w = walls.width();
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(walls.center().x() - w * 0.1, walls.bottom() - walls.height() * 0.5, w * 0.2,
                             walls.height() * 0.5), 6, 6);
    p.setBrush(QColor(255, 215, 90));
    p.drawRoundedRect(QRectF(walls.left() + w * 0.1, walls.top() + walls.height() * 0.2, w * 0.22, w * 0.18), 4, 4);
    p.drawRoundedRect(QRectF(walls.right() - w * 0.32, walls.top() + walls.height() * 0.2, w * 0.22, w * 0.18), 4, 4);
}

// `at` is the balloon's centre. With its string it reaches from 48 above to 140 below, whatever
// the picture's size.
void drawBalloon(QPainter &p, QPointF at, const QColor &color)
{
    p.setPen(QPen(QColor(90, 90, 90), 2));
    p.drawLine(at + QPointF(0, 48), at + QPointF(6, 140));
    // Without this reset the string's grey pen would also outline the balloon and its highlight.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(at, 36, 48);
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawEllipse(at + QPointF(-12, -18), 8, 12);
}

} // namespace

QByteArray SamplePictures::welcome()
{
    // A new QImage holds undefined pixels, so the sky has to cover the whole picture before
    // anything else is drawn.
    QImage image(640, 1136, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 1136);
    sky.setColorAt(0, QColor(120, 205, 245));
    // Below the last stop, 0.7 * 1136 or about row 795, the sky keeps this colour.
    sky.setColorAt(0.7, QColor(205, 238, 252));
    p.fillRect(image.rect(), sky);
    drawSun(p, QPointF(510, 170), 70);
    drawCloud(p, QPointF(150, 250), 1.2);
    drawCloud(p, QPointF(420, 380), 0.8);
    drawHills(p, image.size(), 760);
    drawHouse(p, QRectF(210, 720, 220, 150));
    drawText(p, QRectF(0, 430, 640, 90), QStringLiteral("Brightwick"), 64, Qt::white);
    drawText(p, QRectF(0, 520, 640, 60), QStringLiteral("陪伴孩子快乐成长"), 36, QColor(40, 90, 130));
    return png(image);
}

QByteArray SamplePictures::activity(const QString &title, int variant)
{
    const QColor base = kPalette[qAbs(variant) % std::size(kPalette)];
    QImage image(600, 800, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, 800);
    background.setColorAt(0, base.lighter(150));
    background.setColorAt(1, base);
    p.fillRect(image.rect(), background);
    drawBalloon(p, QPointF(110, 150), QColor(240, 90, 90));
    drawBalloon(p, QPointF(490, 120), QColor(90, 160, 240));
    // This string ends at 230 + 140 = 370, below the card's top edge at 360. The card is painted
    // later and lies over its end.
    drawBalloon(p, QPointF(420, 230), QColor(255, 210, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 215));
    p.drawRoundedRect(QRectF(60, 360, 480, 260), 28, 28);
    drawText(p, QRectF(60, 390, 480, 110), title, 60, base.darker(160));
    drawText(p, QRectF(60, 500, 480, 80), QStringLiteral("快来和宝贝一起参加吧"), 30, QColor(90, 90, 90), false);
    return png(image);
}

QByteArray SamplePictures::button(const QString &text)
{
    QImage image(300, 80, QImage::Format_ARGB32_Premultiplied);
    // Clears the undefined pixels, and keeps the corners outside the rounded shape transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 95, 80));
    // The radius is half the height of 76, which makes the ends half circles. The margin of 2
    // leaves room for their smoothed edges.
    p.drawRoundedRect(QRectF(2, 2, 296, 76), 38, 38);
    drawText(p, QRectF(0, 0, 300, 80), text, 34, Qt::white);
    return png(image);
}

QByteArray SamplePictures::avatar(const QString &name, int variant)
{
    QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kPalette[qAbs(variant) % std::size(kPalette)]);
    p.drawEllipse(QRectF(0, 0, 160, 160));
    // An empty name leaves a plain disc.
    drawText(p, QRectF(0, 0, 160, 160), name.left(1), 80, Qt::white);
    return png(image);
}

// A scene for an article: sky, hills and the kindergarten, or balloons, with the title on a band.
QByteArray SamplePictures::article(const QString &title, int variant)
{
    const QColor base = kPalette[qAbs(variant) % std::size(kPalette)];
    QImage image(514, 320, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 320);
    sky.setColorAt(0, base.lighter(160));
    sky.setColorAt(1, QColor(235, 248, 252));
    p.fillRect(image.rect(), sky);
    // Scene and colour vary separately: two scenes and five colours give ten pictures before
    // variants repeat. Odd negative variants leave a remainder of -1 and take the balloons as
    // well.
    if (variant % 2 == 0) {
        drawSun(p, QPointF(420, 70), 34);
        drawCloud(p, QPointF(120, 80), 0.6);
        drawHills(p, image.size(), 150);
        // The house ends at 170 + 80 = 250, exactly where the title's band begins.
        drawHouse(p, QRectF(200, 170, 120, 80));
    } else {
        drawCloud(p, QPointF(380, 60), 0.5);
        drawBalloon(p, QPointF(100, 90), base.darker(120));
        drawBalloon(p, QPointF(420, 120), QColor(255, 210, 80));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRect(QRectF(0, 250, 514, 70));
    drawText(p, QRectF(10, 250, 494, 70), title, 30, base.darker(170));
    return png(image);
}

// A dish on a plate for the weekly cookbook, in one of the palette's colours.
QByteArray SamplePictures::dish(const QString &name, int variant)
{
    QImage image(290, 220, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor food = kPalette[qAbs(variant) % std::size(kPalette)];
    QLinearGradient table(0, 0, 0, 220);
    table.setColorAt(0, QColor(250, 240, 222));
    table.setColorAt(1, QColor(232, 214, 186));
    p.fillRect(image.rect(), table);
    p.setPen(Qt::NoPen);
    // The shadow goes down first, a little right of and below the plate, so that only its rim
    // shows.
    p.setBrush(QColor(0, 0, 0, 30));
    p.drawEllipse(QRectF(52, 34, 194, 160));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(45, 24, 200, 160));
    p.setBrush(QColor(238, 238, 238));
    p.drawEllipse(QRectF(75, 48, 140, 112));
    // A heap of the dish's colour with a few lighter pieces on it.
    p.setBrush(food);
    p.drawEllipse(QRectF(92, 62, 106, 82));
    p.setBrush(food.lighter(135));
    // The remainders scatter the pieces without a random source, so a variant looks the same in
    // each run. Variant 1 puts the first at (115, 79) and the second at (152, 102). For variants
    // from 0 up the pieces stay within the heap's bounding rectangle.
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QRectF(104 + (i * 37 + variant * 11) % 70, 72 + (i * 23 + variant * 7) % 50, 16, 12));
    drawText(p, QRectF(0, 150, 290, 70), name, 22, QColor(120, 80, 40));
    return png(image);
}

} // namespace devserver

namespace devserver {

// A resource's cover: a little scene with a play mark, 290 x 280 (twice a grid cell).
QByteArray SamplePictures::resourceIcon(int variant)
{
    const QColor base = kPalette[qAbs(variant) % std::size(kPalette)];
    QImage image(290, 280, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 280);
    sky.setColorAt(0, base.lighter(150));
    sky.setColorAt(1, QColor(240, 250, 252));
    p.fillRect(image.rect(), sky);
    // Three scenes and five colours repeat after 15 variants. Negative variants not divisible by 3
    // leave -1 or -2 and take the last scene.
    if (variant % 3 == 0) {
        drawSun(p, QPointF(230, 60), 28);
        drawHills(p, image.size(), 120);
    } else if (variant % 3 == 1) {
        drawCloud(p, QPointF(80, 60), 0.45);
        drawBalloon(p, QPointF(210, 110), base.darker(120));
    } else {
        drawHills(p, image.size(), 150);
        drawHouse(p, QRectF(90, 140, 110, 80));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(QPointF(145, 140), 34, 34);
    p.setBrush(Qt::white);
    // The triangle reaches further right than left of the disc's centre at x 145, because its
    // weight lies near the left edge: the corners average about 143.
    const QPointF play[] = {QPointF(134, 122), QPointF(134, 158), QPointF(162, 140)};
    p.drawPolygon(play, 3);
    return png(image);
}

} // namespace devserver
