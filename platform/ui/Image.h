#pragma once

#include <QImage>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

class QPainter;
class QRectF;

namespace platform {

// An image as the app sees it: a bitmap with a scale (pixels per point) and the
// orientation its pixels should be shown in (camera pictures come sideways).
class Image {
public:
    enum class Orientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };

    Image() = default;
    explicit Image(const QImage &bitmap, qreal scale = 1.0, Orientation orientation = Orientation::Up);

    // An image of the app's resources/images: "x.png" (or "x@2x.png", scale 2) when present,
    // else "x.svg" drawn at scale 2 ("x@2x.png", "x.jpg" and "x.tiff" name it too). Loaded once per name; a null image when neither exists.
    // A picture the build prepared as a mapped bitmap (MappedBitmap) is read from that instead.
    static Image named(const QString &name);
    // A picture file with the orientation its EXIF data gives (the pixels as stored).
    static Image fromFile(const QString &path);
    static Image fromData(const QByteArray &data, qreal scale = 1.0);

    bool isNull() const { return m_bitmap.isNull(); }
    // Size in points, as shown (a left or right orientation swaps width and height).
    QSizeF size() const;
    qreal scale() const { return m_scale; }
    Orientation orientation() const { return m_orientation; }
    const QImage &bitmap() const { return m_bitmap; }
    // The pixels turned upright.
    QImage uprightBitmap() const;

    // Cap insets for stretching: the edges keep their size, the middle stretches.
    Image resizable(const QMarginsF &capInsets) const;
    QMarginsF capInsets() const { return m_caps; }

    // Draws the image (upright, stretched by its cap insets when it has them) into `target`.
    void draw(QPainter &painter, const QRectF &target) const;

    // PNG bytes of the upright pixels.
    QByteArray pngData() const;

    // Where named images are looked up (the app's resources/images by default).
    static QString imagesDir();
    static void setImagesDir(const QString &dir);

private:
    QImage m_bitmap;
    qreal m_scale = 1.0;
    Orientation m_orientation = Orientation::Up;
    QMarginsF m_caps;
};

} // namespace platform
