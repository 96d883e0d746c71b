#pragma once

#include "platform/ui/TextLayout.h"
#include "platform/ui/View.h"

#include <QFont>

namespace platform {

// Text on a clear background: font, colour, alignment and a number of lines (0 = as many
// as fit); long text wraps at words (or characters for Chinese), or after any character,
// and ends in "…". A line break in the text starts a new line; a one-line label shows the
// text up to the first one. The text is laid out once, by the layout that sizeThatFits
// measures with, and drawn from it until its text, font, frame or lines change.
class Label : public View {
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QRectF &frame, const QString &text = {}, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor textColor() const { return m_color; }
    void setTextColor(const QColor &color);
    Qt::Alignment textAlignment() const { return m_alignment; }
    // Horizontal alignment; the text is always centred vertically, as on a phone.
    void setTextAlignment(Qt::Alignment alignment);
    int numberOfLines() const { return m_lines; }
    void setNumberOfLines(int lines);
    // Where a wrapped line may break: Word (the default) or Character.
    TextLayout::Wrap lineBreakMode() const { return m_wrap; }
    void setLineBreakMode(TextLayout::Wrap wrap);
    bool adjustsFontSizeToFitWidth() const { return m_adjusts; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    void setHighlightedTextColor(const QColor &color) { m_highlightedColor = color; }
    void setHighlighted(bool highlighted);

    QSizeF sizeThatFits(const QSizeF &size) const override;
    // The size of the lines that fit in `maximumHeight` (0: no bound) at `width`, as the label
    // lays them out when given that size: at least one line.
    QSizeF sizeWithin(qreal width, qreal maximumHeight) const;

    // The lines as drawn in the current frame, the last one shortened with "…" where the
    // text goes on past it.
    QStringList lineTexts() const;

protected:
    void drawContent(QPainter &painter) override;

private:
    QFont fittedFont() const;
    const TextLayout &laidOut() const;
    void textChanged();

    QString m_text;
    QFont m_font;
    QColor m_color = Qt::black;
    QColor m_highlightedColor;
    bool m_highlighted = false;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_lines = 1;
    bool m_adjusts = false;
    TextLayout::Wrap m_wrap = TextLayout::Wrap::Word;
    mutable TextLayout m_layout;
    // Whether the font that fits must be found again before the next layout.
    mutable bool m_fitStale = true;
    mutable qreal m_fittedWidth = -1;
};

} // namespace platform
