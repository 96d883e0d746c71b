#include "platform/ui/Image.h"

#include "platform/foundation/LateLibrary.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/MappedBitmap.h"
#include "platform/ui/SvgPictureModule.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

namespace platform {

namespace {
QString &imagesDirOverride()
{
    static QString dir;
    return dir;
}

QHash<QString, Image> &namedCache()
{
    static QHash<QString, Image> cache;
    return cache;
}
// Pictures the build prepared as mapped bitmaps (the launch pictures), read in place of
// their PNGs when the images are the app's own.
QImage preparedBitmap(const QString &base, int *scale)
{
#ifdef BW_PREPARED_IMAGES_DIR
    if (imagesDirOverride().isEmpty())
        return MappedBitmap::map(QStringLiteral(BW_PREPARED_IMAGES_DIR "/") + base + QStringLiteral(".bwpx"), scale);
#else
    Q_UNUSED(base);
    Q_UNUSED(scale);
#endif
    return {};
}

// Qt SVG is in a library of its own, opened with the first picture that has no bitmap, so that
// start-up does not load it (see platform/CMakeLists.txt). Null, logged once, when it cannot be
// opened: such pictures are then missing.
const SvgPictureModule *imageSvgPictureModule()
{
    static const SvgPictureModule *module =
        LateLibrary::module<SvgPictureModule>(QStringLiteral(BW_SVGPICTURE_MODULE), "brightwickSvgPictureModule");
    return module;
}
} // namespace

Image::Image(const QImage &bitmap, qreal scale, Orientation orientation)
    : m_bitmap(bitmap)
    , m_scale(scale > 0 ? scale : 1.0)
    , m_orientation(orientation)
{
}

QString Image::imagesDir()
{
    if (!imagesDirOverride().isEmpty())
        return imagesDirOverride();
    return Bundle::resourcesDir() + QStringLiteral("/images");
}

void Image::setImagesDir(const QString &dir)
{
    imagesDirOverride() = dir;
    namedCache().clear();
}

Image Image::named(const QString &name)
{
    if (name.isEmpty())
        return {};
    auto &cache = namedCache();
    if (auto it = cache.constFind(name); it != cache.constEnd())
        return *it;
    const QString dir = imagesDir() + QLatin1Char('/');
    QString base = name;
    if (base.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) || base.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive))
        base.chop(4);
    else if (base.endsWith(QStringLiteral(".tiff"), Qt::CaseInsensitive))
        base.chop(5);
    // "x@2x.png" names the same picture as "x.png".
    if (base.endsWith(QStringLiteral("@2x")))
        base.chop(3);
    // Only files that exist are read: a reader given a missing file tries it again with every
    // format's suffix, which loads every image-format plugin Qt has.
    // A ".png" goes to Qt's own PNG reader first: a reader left to find the format asks every
    // image-format plugin (loading each, and libjpeg with one) whether it reads PNG, which the
    // launch screen's first frame paid for. A file that reader refuses is read as before.
    const auto picture = [](const QString &path) {
        if (!QFileInfo::exists(path))
            return QImage();
        if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
            QImageReader reader(path, "png");
            reader.setAutoDetectImageFormat(false);
            if (QImage bitmap = reader.read(); !bitmap.isNull())
                return bitmap;
        }
        return QImage(path);
    };
    Image image;
    int mappedScale = 1;
    // A prepared bitmap costs a mapping, not a decode, so it is not kept here: its pages go
    // with its last user (the launch screen's picture, once the tab shell replaces it).
    if (QImage mapped = preparedBitmap(base, &mappedScale); !mapped.isNull())
        return Image(mapped, mappedScale);
    if (QImage bitmap = picture(dir + base + QStringLiteral("@2x.png")); !bitmap.isNull())
        image = Image(bitmap, 2.0);
    else if (QImage plain = picture(dir + name); !plain.isNull() && name.contains(QLatin1Char('.')))
        image = Image(plain, 1.0);
    else if (QImage png = picture(dir + base + QStringLiteral(".png")); !png.isNull())
        image = Image(png, 1.0);
    else if (QFile::exists(dir + base + QStringLiteral(".svg"))) {
        if (const SvgPictureModule *svg = imageSvgPictureModule()) {
            if (QImage bitmap = svg->render(dir + base + QStringLiteral(".svg"), 2); !bitmap.isNull())
                image = Image(bitmap, 2.0);
        }
    }
    if (!image.isNull())
        cache.insert(name, image);
    return image;
}

Image Image::fromFile(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    // A camera picture keeps its pixels as taken and says how to show them, as the phone's
    // pictures do; fixOrientation() turns them upright when a caller needs that.
    QImage bitmap = reader.read();
    Orientation orientation = Orientation::Up;
    switch (reader.transformation()) {
    case QImageIOHandler::TransformationMirror: orientation = Orientation::UpMirrored; break;
    case QImageIOHandler::TransformationRotate180: orientation = Orientation::Down; break;
    case QImageIOHandler::TransformationFlip: orientation = Orientation::DownMirrored; break;
    case QImageIOHandler::TransformationFlipAndRotate90: orientation = Orientation::LeftMirrored; break;
    case QImageIOHandler::TransformationRotate90: orientation = Orientation::Right; break;
    case QImageIOHandler::TransformationMirrorAndRotate90: orientation = Orientation::RightMirrored; break;
    case QImageIOHandler::TransformationRotate270: orientation = Orientation::Left; break;
    default: break;
    }
    const qreal scale = path.contains(QStringLiteral("@2x.")) ? 2.0 : 1.0;
    return Image(bitmap, scale, orientation);
}

Image Image::fromData(const QByteArray &data, qreal scale)
{
    QImage bitmap;
    bitmap.loadFromData(data);
    return Image(bitmap, scale);
}

QSizeF Image::size() const
{
    QSizeF s = QSizeF(m_bitmap.size()) / m_scale;
    switch (m_orientation) {
    case Orientation::Left:
    case Orientation::Right:
    case Orientation::LeftMirrored:
    case Orientation::RightMirrored:
        return s.transposed();
    default:
        return s;
    }
}

QImage Image::uprightBitmap() const
{
    QTransform t;
    bool mirror = false;
    switch (m_orientation) {
    case Orientation::Up: return m_bitmap;
    case Orientation::Down: t.rotate(180); break;
    case Orientation::Left: t.rotate(-90); break;
    case Orientation::Right: t.rotate(90); break;
    case Orientation::UpMirrored: mirror = true; break;
    case Orientation::DownMirrored: t.rotate(180); mirror = true; break;
    // Mirrored sideways pictures turn the other way before the flip (transpose, transverse).
    case Orientation::LeftMirrored: t.rotate(90); mirror = true; break;
    case Orientation::RightMirrored: t.rotate(-90); mirror = true; break;
    }
    QImage turned = m_bitmap.transformed(t);
    return mirror ? turned.mirrored(true, false) : turned;
}

Image Image::resizable(const QMarginsF &capInsets) const
{
    Image copy = *this;
    copy.m_caps = capInsets;
    return copy;
}

void Image::draw(QPainter &painter, const QRectF &target) const
{
    if (isNull())
        return;
    const QImage pixels = uprightBitmap();
    if (m_caps.isNull()) {
        painter.drawImage(target, pixels);
        return;
    }
    // Nine-part stretch: corners fixed, edges stretched along one axis, the middle in both.
    const qreal s = m_scale;
    const QMarginsF c = m_caps;
    const qreal xs[4] = {0, c.left(), pixels.width() / s - c.right(), pixels.width() / s};
    const qreal ys[4] = {0, c.top(), pixels.height() / s - c.bottom(), pixels.height() / s};
    const qreal xt[4] = {target.left(), target.left() + c.left(), target.right() - c.right(), target.right()};
    const qreal yt[4] = {target.top(), target.top() + c.top(), target.bottom() - c.bottom(), target.bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF src(xs[col] * s, ys[row] * s, (xs[col + 1] - xs[col]) * s, (ys[row + 1] - ys[row]) * s);
            const QRectF dst(xt[col], yt[row], xt[col + 1] - xt[col], yt[row + 1] - yt[row]);
            if (src.width() > 0 && src.height() > 0 && dst.width() > 0 && dst.height() > 0)
                painter.drawImage(dst, pixels, src);
        }
    }
}

QByteArray Image::pngData() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    uprightBitmap().save(&buffer, "PNG");
    return bytes;
}

} // namespace platform
