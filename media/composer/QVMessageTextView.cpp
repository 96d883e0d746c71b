/*
 * Draws a one-line placeholder over an empty text field and repaints on each text change so that
 * it comes and goes with the text. The line length that cuts the placeholder also serves the line
 * estimate.
 */
#include "media/composer/QVMessageTextView.h"

#include "media/composer/QVBubbleView.h"
#include "media/composer/QVMessagesView.h"
#include "platform/ui/Color.h"

#include <QPainter>

QVMessageTextView::QVMessageTextView(const QRectF &frame, QWidget *parent)
    : QVDismissiveTextView(frame, parent)
{
    setFont(QVBubbleView::font());
    setContentInset({});
    // This takes the field's didChange handler; another handler set in its place must call
    // update() too.
    didChange = [this](platform::TextView *) { update(); };
}

int QVMessageTextView::maxCharactersPerLine()
{
    return QVMessagesView::isPad() ? 109 : 33;
}

int QVMessageTextView::numberOfLinesOfText() const
{
    // An estimate from length alone, ignoring line breaks: at 33 per line, empty text gives 1 and
    // 40 characters give 2.
    return int(text().size()) / maxCharactersPerLine() + 1;
}

void QVMessageTextView::setPlaceholder(const QString &placeholder)
{
    if (placeholder.size() > maxCharactersPerLine())
        m_placeholder = placeholder.left(maxCharactersPerLine() - 8).trimmed() + QStringLiteral("...");
    else
        m_placeholder = placeholder;
    update();
}

void QVMessageTextView::drawContent(QPainter &painter)
{
    QVDismissiveTextView::drawContent(painter);
    if (!text().isEmpty() || m_placeholder.isEmpty())
        return;
    painter.setPen(platform::Color::lightGray());
    const QRectF area(10, 7, bounds().width() - 20, bounds().height() - 7);
    m_placeholderLayout.setText(m_placeholder);
    m_placeholderLayout.setFont(font());
    m_placeholderLayout.setWidth(area.width());
    m_placeholderLayout.setWrap(platform::TextLayout::Wrap::None);
    m_placeholderLayout.draw(painter, area, Qt::AlignLeft | Qt::AlignTop);
}
