#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLayout.h"

#include <QFont>
#include <QMap>

namespace platform {

// A push button with a title, title colour, image and background image per state
// (normal, highlighted, selected, disabled; a missing state falls back to normal).
// The image stands left of the title, both centred, each shifted by its edge insets.
class Button : public Control {
    Q_OBJECT
public:
    enum class Type { Custom, System };

    explicit Button(Type type = Type::Custom, QWidget *parent = nullptr);
    explicit Button(const QRectF &frame, Type type = Type::Custom, QWidget *parent = nullptr);

    Type buttonType() const { return m_type; }

    void setTitle(const QString &title, int state = Normal);
    QString title(int state = Normal) const;
    void setTitleColor(const QColor &color, int state = Normal);
    QColor titleColor(int state = Normal) const;
    void setImage(const Image &image, int state = Normal);
    Image image(int state = Normal) const;
    void setBackgroundImage(const Image &image, int state = Normal);
    Image backgroundImage(int state = Normal) const;

    // What shows now, for the current state.
    QString currentTitle() const { return title(controlState()); }
    Image currentImage() const { return image(controlState()); }

    QFont titleFont() const { return m_font; }
    void setTitleFont(const QFont &font);
    void setTitleEdgeInsets(const EdgeInsets &insets) { m_titleInsets = insets; update(); }
    void setImageEdgeInsets(const EdgeInsets &insets) { m_imageInsets = insets; update(); }
    void setContentHorizontalAlignment(Qt::Alignment alignment) { m_hAlign = alignment; update(); }

    QSizeF sizeThatFits(const QSizeF &size) const override;

protected:
    void drawContent(QPainter &painter) override;
    // Draws `text` in the title font with the pen's colour as one line centred in `box`,
    // cut with "…" where it is too wide; for subclasses that place their title themselves.
    void drawTitleLine(QPainter &painter, const QRectF &box, const QString &text);

private:
    template <typename T>
    T lookup(const QMap<int, T> &map, int state) const;

    Type m_type;
    QMap<int, QString> m_titles;
    QMap<int, QColor> m_colors;
    QMap<int, Image> m_images;
    QMap<int, Image> m_backgrounds;
    QFont m_font;
    // The title shown now, laid out for the room beside the image.
    TextLayout m_titleLayout;
    EdgeInsets m_titleInsets;
    EdgeInsets m_imageInsets;
    Qt::Alignment m_hAlign = Qt::AlignHCenter;
};

} // namespace platform
