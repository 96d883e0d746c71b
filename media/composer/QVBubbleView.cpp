/*
 * Measures and paints one chat bubble. The class operations build on one another: an estimated
 * line count gives a bounding box, the box gives the measured text size, and padding turns that
 * into bubble size and cell height, so a row's height can be known before a view for it exists.
 * Painting derives the frame afresh from media type, row type, text and bounds, and lays the text
 * out in the same box that measured it. Changing the box or the padding therefore moves both list
 * heights and drawing.
 */
#include "media/composer/QVBubbleView.h"

#include "media/composer/QVMessagesView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QVBubbleView::QVBubbleView(const QRectF &frame, QWidget *parent)
    : platform::View(frame, parent)
{
    setBackgroundColor(Qt::transparent);
}

QFont QVBubbleView::font()
{
    return platform::Font::system(16);
}

int QVBubbleView::maxCharactersPerLine()
{
    return QVMessagesView::isPad() ? 109 : 34;
}

int QVBubbleView::numberOfLinesForMessage(const QString &text)
{
    // The added 1 keeps the estimate above zero for empty text. With 34 characters per line, 33
    // characters give 1 line and 34 already give 2.
    return int(text.size()) / maxCharactersPerLine() + 1;
}

platform::Image QVBubbleView::bubbleImageForType(int type, int style)
{
    const bool incoming = type == 0;
    switch (style) {
    case 0:
        return incoming ? QVMessagesView::bubbleDefaultIncoming() : QVMessagesView::bubbleDefaultOutgoing();
    case 1:
        return incoming ? QVMessagesView::bubbleSquareIncoming() : QVMessagesView::bubbleSquareOutgoing();
    case 2:
        return incoming ? QVMessagesView::bubbleDefaultIncomingGreen() : QVMessagesView::bubbleDefaultOutgoingGreen();
    default:
        return {};
    }
}

platform::Image QVBubbleView::highlightedBubbleImageForType(int type, int style)
{
    const bool incoming = type == 0;
    if (style == 0 || style == 2)
        return incoming ? QVMessagesView::bubbleDefaultIncomingSelected() : QVMessagesView::bubbleDefaultOutgoingSelected();
    if (style == 1)
        return incoming ? QVMessagesView::bubbleSquareIncomingSelected() : QVMessagesView::bubbleSquareOutgoingSelected();
    return {};
}

namespace {

QSizeF bubbleTextBox(const QString &text)
{
    // The larger of the length estimate and the counted lines wins, so many short lines still get
    // enough height. On a screen 320 wide, 2 lines give a box of 190 x 130.
    const int lines = std::max(QVBubbleView::numberOfLinesForMessage(text), QVMessagesView::numberOfLines(text));
    return QSizeF(platform::Screen::main().bounds().width() * 0.75 - 50, lines * 40 + 50);
}

} // namespace

QSizeF QVBubbleView::textSizeForText(const QString &text)
{
    return platform::TextMeasure::size(text, font(), bubbleTextBox(text));
}

const platform::TextLayout &QVBubbleView::textLayout() const
{
    // Must stay the box used by textSizeForText: with another width the text would wrap
    // differently from the bubble drawn around it.
    const QSizeF box = bubbleTextBox(m_text);
    m_textLayout.setText(m_text);
    m_textLayout.setFont(font());
    m_textLayout.setWidth(box.width());
    m_textLayout.setMaximumHeight(box.height());
    return m_textLayout;
}

QSizeF QVBubbleView::bubbleSizeForText(const QString &text)
{
    // A text of 100 x 20 becomes a bubble of 132 x 32, and cellHeightForText then answers 44.
    return textSizeForText(text) + QSizeF(32, 12);
}

double QVBubbleView::cellHeightForText(const QString &text)
{
    return bubbleSizeForText(text).height() + 12;
}

void QVBubbleView::setType(int type) { m_type = type; update(); }
void QVBubbleView::setStyle(int style) { m_style = style; update(); }
void QVBubbleView::setMediaType(int mediaType) { m_mediaType = mediaType; update(); }
void QVBubbleView::setText(const QString &text) { m_text = text; update(); }
void QVBubbleView::setData(const QString &data) { m_data = data; update(); }
void QVBubbleView::setVoiceData(const QString &voiceData) { m_voiceData = voiceData; update(); }
void QVBubbleView::setVoiceTime(platform::Label *label) { m_voiceTime = label; update(); }
void QVBubbleView::setSelectedToShowCopyMenu(bool selected) { m_selectedToShowCopyMenu = selected; update(); }

QRectF QVBubbleView::bubbleFrame() const
{
    QRectF frame;
    if (m_mediaType == 2) {
        frame = QRectF(5, 10, 107, 40);
    } else {
        QSizeF size = m_mediaType == 1 ? bubbleSizeForImage() + QSizeF(7.5, 6) : bubbleSizeForText(m_text);
        // Type 0 sits near the left edge, other types end flush with the right one: in bounds 320
        // wide, a bubble 132 wide starts at 188.
        const double x = m_type == 0 ? 5 : bounds().width() - size.width();
        frame = QRectF(x, 8, size.width(), size.height());
    }
    // Rounds down to whole units: the image frame of 107.5 x 106 becomes 107 x 106.
    return QRectF(std::floor(frame.x()), std::floor(frame.y()), std::floor(frame.width()), std::floor(frame.height()));
}

void QVBubbleView::drawContent(QPainter &painter)
{
    const platform::Image picture = m_selectedToShowCopyMenu ? highlightedBubbleImageForType(m_type, m_style)
                                                             : bubbleImageForType(m_type, m_style);
    const QRectF frame = bubbleFrame();
    if (!picture.isNull())
        picture.draw(painter, frame);
    // Only media type 0 has text to paint; the others stop after the bubble picture.
    if (m_mediaType != 0)
        return;
    const QSizeF textSize = textSizeForText(m_text);
    // The left cap inset keeps the text clear of the picture's edge. For types other than 0 the
    // frame's x is added, because that edge moves with the text's width.
    double x = picture.capInsets().left() - 3;
    if (m_type != 0)
        x += frame.x();
    painter.setPen(Qt::black);
    textLayout().draw(painter, QRectF(x, 15, textSize.width(), textSize.height()), Qt::AlignLeft);
}
