/*
 * Draws one image inside the view's bounds, chosen at paint time. The setters store their state
 * and ask for a repaint; drawContent() then picks the current animation frame, the highlighted
 * image or the plain image, in that order of precedence, and placement() turns the content mode
 * into a target rectangle. A timer advances the shared frame index while animating, and whether
 * that timer is active is the sole record of the animating state.
 */
#include "platform/ui/ImageView.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace platform {

ImageView::ImageView(QWidget *parent)
    : View(parent)
{
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const QRectF &frame, const Image &image, QWidget *parent)
    : ImageView(parent)
{
    setFrame(frame);
    m_image = image;
}

void ImageView::setImage(const Image &image)
{
    m_image = image;
    update();
}

void ImageView::setHighlightedImage(const Image &image)
{
    m_highlightedImage = image;
    update();
}

void ImageView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

QSizeF ImageView::sizeThatFits(const QSizeF &) const
{
    // The natural size is the answer whatever space is offered, and it follows the plain image
    // even while a highlighted or animation image is showing.
    return m_image.isNull() ? QSizeF(0, 0) : m_image.size();
}

QRectF ImageView::placement(const QSizeF &imageSize, const QRectF &bounds, ContentMode mode)
{
    // An image without area has no aspect ratio to scale by.
    if (imageSize.isEmpty())
        return bounds;
    switch (mode) {
    case ContentMode::ScaleToFill:
        return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // A 200x100 image in a 100x100 box becomes 100x50 at y 25 when fitting, and stays 200x100
        // at x -50 when filling.
        const QSizeF scaled = imageSize.scaled(bounds.size(), mode == ContentMode::ScaleAspectFit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
        QRectF r(QPointF(), scaled);
        r.moveCenter(bounds.center());
        return r;
    }
    case ContentMode::Center: {
        QRectF r(QPointF(), imageSize);
        r.moveCenter(bounds.center());
        return r;
    }
    case ContentMode::Top: {
        QRectF r(QPointF(), imageSize);
        r.moveCenter(bounds.center());
        // moveTop() keeps the size and the horizontal centring from the line before.
        r.moveTop(bounds.top());
        return r;
    }
    case ContentMode::Left: {
        QRectF r(QPointF(), imageSize);
        r.moveCenter(bounds.center());
        r.moveLeft(bounds.left());
        return r;
    }
    }
    return bounds;
}

void ImageView::setAnimationImages(const QList<Image> &images)
{
    m_animationImages = images;
    m_animationFrame = 0;
    // Stopping here keeps the rule drawContent() relies on: a running timer means the list has
    // images.
    if (images.isEmpty())
        stopAnimating();
    update();
}

void ImageView::startAnimating()
{
    if (m_animationImages.isEmpty())
        return;
    if (!m_animationTimer) {
        m_animationTimer = new QTimer(this);
        connect(m_animationTimer, &QTimer::timeout, this, &ImageView::nextAnimationFrame);
    }
    // Four images over 2 seconds get 500 ms each. The interval is worked out only here, so a new
    // duration or image count takes effect at the next start.
    const double perImage = m_animationDuration > 0 ? m_animationDuration / m_animationImages.size() : 1.0 / 30;
    // At least 1 ms, since a zero interval would fire on every pass of the event loop.
    m_animationTimer->start(qMax(1, int(std::lround(perImage * 1000))));
    m_animationFrame = 0;
    update();
}

void ImageView::stopAnimating()
{
    if (m_animationTimer)
        m_animationTimer->stop();
    m_animationFrame = 0;
    update();
}

bool ImageView::isAnimating() const
{
    return m_animationTimer && m_animationTimer->isActive();
}

void ImageView::nextAnimationFrame()
{
    if (m_animationImages.isEmpty())
        return;
    // Wraps to the first image: with three images, index 2 is followed by 0.
    m_animationFrame = (m_animationFrame + 1) % m_animationImages.size();
    update();
}

void ImageView::drawContent(QPainter &painter)
{
    const Image &still = m_highlighted && !m_highlightedImage.isNull() ? m_highlightedImage : m_image;
    const Image &shown = isAnimating() ? m_animationImages.at(m_animationFrame % m_animationImages.size()) : still;
    if (shown.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = bounds();
    // Aspect fill draws outside the bounds; the view clips it as a phone would with clipping on.
    painter.setClipRect(box);
    shown.draw(painter, placement(shown.size(), box, contentMode()));
}

} // namespace platform
