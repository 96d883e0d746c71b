/*
 * Keeps a button's titles, colours and images in maps keyed by control state and draws those that
 * match the present one. Setters store a value and ask for a repaint; drawContent() then reads the
 * state once and resolves each part on its own through lookup(), so a selected image may stand
 * beside a normal title.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMeasure.h"

#include <QPainter>

namespace platform {

Button::Button(Type type, QWidget *parent)
    : Control(parent)
    , m_type(type)
    , m_font(Font::system(15))
{
    // Every button starts with a Normal colour, because lookup() ends there and would otherwise
    // return an invalid QColor.
    if (type == Type::System)
        m_colors.insert(Normal, Color::tint());
    else
        m_colors.insert(Normal, Qt::white);
}

Button::Button(const QRectF &frame, Type type, QWidget *parent)
    : Button(type, parent)
{
    setFrame(frame);
}

// An exact entry for the combined state wins, then Disabled goes before Selected: a selected,
// disabled button with entries for both single states gets the Disabled one. With no Normal entry
// either, the result is a default value, such as an empty title.
template <typename T>
T Button::lookup(const QMap<int, T> &map, int state) const
{
    if (auto it = map.constFind(state); it != map.constEnd())
        return *it;
    // Selected and highlighted falls back to selected before normal.
    if ((state & Selected) && (state & Highlighted)) {
        if (auto it = map.constFind(Selected); it != map.constEnd())
            return *it;
    }
    if (state & Disabled) {
        if (auto it = map.constFind(Disabled); it != map.constEnd())
            return *it;
    }
    if (state & Selected) {
        if (auto it = map.constFind(Selected); it != map.constEnd())
            return *it;
    }
    return map.value(Normal);
}

void Button::setTitle(const QString &title, int state)
{
    m_titles.insert(state, title);
    update();
}

QString Button::title(int state) const
{
    return lookup(m_titles, state);
}

void Button::setTitleColor(const QColor &color, int state)
{
    m_colors.insert(state, color);
    update();
}

QColor Button::titleColor(int state) const
{
    return lookup(m_colors, state);
}

void Button::setImage(const Image &image, int state)
{
    m_images.insert(state, image);
    update();
}

Image Button::image(int state) const
{
    return lookup(m_images, state);
}

void Button::setBackgroundImage(const Image &image, int state)
{
    m_backgrounds.insert(state, image);
    update();
}

Image Button::backgroundImage(int state) const
{
    return lookup(m_backgrounds, state);
}

void Button::setTitleFont(const QFont &font)
{
    m_font = font;
    update();
}

// Adds 12 to the width and height in all: a 60 x 18 title with a 20 x 20 image gives 92 x 32. The
// offered size and the edge insets play no part.
QSizeF Button::sizeThatFits(const QSizeF &) const
{
    const QSizeF text = TextMeasure::size(currentTitle(), m_font);
    const QSizeF img = currentImage().size();
    return QSizeF(text.width() + img.width() + 12, qMax(text.height(), img.height()) + 12);
}

void Button::drawContent(QPainter &painter)
{
    const int state = controlState();
    const QRectF box = bounds();
    if (Image bg = backgroundImage(state); !bg.isNull())
        bg.draw(painter, box);

    const QString text = title(state);
    const Image img = image(state);
    const QSizeF imgSize = img.isNull() ? QSizeF() : img.size();
    m_titleLayout.setText(text);
    m_titleLayout.setFont(m_font);
    // Stays at least 1 wide even when the image fills the box.
    m_titleLayout.setWidth(qMax<qreal>(1, box.width() - imgSize.width()));
    m_titleLayout.setWrap(TextLayout::Wrap::Word);
    m_titleLayout.setMaximumHeight(box.height());
    const QSizeF textSize = m_titleLayout.size();
    const qreal contentWidth = qMin(box.width(), textSize.width() + imgSize.width());
    // Centres image and title as one block. In a box from 0 to 100 with a 20 wide image and a 40
    // wide title, x is 20, the image ends at 40 and the title at 80.
    qreal x = box.left() + (box.width() - contentWidth) / 2;
    if (m_hAlign & Qt::AlignLeft)
        x = box.left();
    else if (m_hAlign & Qt::AlignRight)
        x = box.right() - contentWidth;

    if (!img.isNull()) {
        QRectF imgRect(x, box.top() + (box.height() - imgSize.height()) / 2, imgSize.width(), imgSize.height());
        // Insets move the image without resizing it: left 10 and right 0 shift it by 10 to the
        // right, equal values cancel out.
        imgRect.translate(m_imageInsets.left - m_imageInsets.right, m_imageInsets.top - m_imageInsets.bottom);
        img.draw(painter, imgRect);
    }
    if (!text.isEmpty()) {
        QColor color = titleColor(state);
        // A button without a highlighted colour dims its title while pressed.
        if ((state & Highlighted) && !m_colors.contains(Highlighted))
            color.setAlphaF(color.alphaF() * 0.4);
        // Both dimmings multiply when they apply together, leaving 0.4 x 0.5 = 0.2 of the colour's
        // alpha.
        if ((state & Disabled) && !m_colors.contains(Disabled))
            color.setAlphaF(color.alphaF() * 0.5);
        painter.setPen(color);
        QRectF textRect(x + imgSize.width(), box.top(), qMax<qreal>(0, contentWidth - imgSize.width()), box.height());
        textRect.translate(m_titleInsets.left - m_titleInsets.right, m_titleInsets.top - m_titleInsets.bottom);
        m_titleLayout.draw(painter, textRect, Qt::AlignCenter);
    }
}

// Shares m_titleLayout with drawContent(), so each sets text, font, width, wrapping and height
// limit anew before drawing and neither depends on what the other left.
void Button::drawTitleLine(QPainter &painter, const QRectF &box, const QString &text)
{
    m_titleLayout.setText(text);
    m_titleLayout.setFont(m_font);
    m_titleLayout.setWidth(box.width());
    m_titleLayout.setWrap(TextLayout::Wrap::None);
    m_titleLayout.setMaximumHeight(0);
    m_titleLayout.draw(painter, box, Qt::AlignCenter);
}

} // namespace platform
