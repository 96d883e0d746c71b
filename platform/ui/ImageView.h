#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <QList>

namespace platform {

// Shows an image by the view's content mode (scale to fill by default); a highlighted
// image replaces it while highlighted. While animating, the animation images take turns
// in its place, all of them once per animation duration, over and over.
class ImageView : public View {
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);
    explicit ImageView(const QRectF &frame, const Image &image = {}, QWidget *parent = nullptr);

    Image image() const { return m_image; }
    void setImage(const Image &image);
    void setHighlightedImage(const Image &image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    QSizeF sizeThatFits(const QSizeF &size) const override;

    void setAnimationImages(const QList<Image> &images);
    QList<Image> animationImages() const { return m_animationImages; }
    // Seconds for one round of all images (0: a thirtieth of a second per image).
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
    double animationDuration() const { return m_animationDuration; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;

    // Where an image of `imageSize` lands in `bounds` under `mode`.
    static QRectF placement(const QSizeF &imageSize, const QRectF &bounds, ContentMode mode);

protected:
    void drawContent(QPainter &painter) override;

private:
    void nextAnimationFrame();

    Image m_image;
    QList<Image> m_animationImages;
    double m_animationDuration = 0;
    int m_animationFrame = 0;
    class QTimer *m_animationTimer = nullptr;
    Image m_highlightedImage;
    bool m_highlighted = false;
};

} // namespace platform
