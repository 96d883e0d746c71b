#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform {

// Shows an image by the view's content mode (scale to fill by default); a highlighted
// image replaces it while highlighted.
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

    // Where an image of `imageSize` lands in `bounds` under `mode`.
    static QRectF placement(const QSizeF &imageSize, const QRectF &bounds, ContentMode mode);

protected:
    void drawContent(QPainter &painter) override;

private:
    Image m_image;
    Image m_highlightedImage;
    bool m_highlighted = false;
};

} // namespace platform
