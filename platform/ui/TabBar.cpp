/*
 * Lays out items in equal columns, draws each one's image, title and badge, and reports taps.
 * Items and their prepared texts are parallel lists sharing one index, so they are rebuilt
 * together; an item's change signal or a resize refreshes the texts. A tap counts when press and
 * release fall in the same column, and it only calls the handler: the selection moves through
 * setSelectedIndex.
 */
#include "platform/ui/TabBar.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/TabBarItem.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

TabBar::TabBar(QWidget *parent)
    : View(parent)
{
}

void TabBar::setItems(const QList<TabBarItem *> &items)
{
    // The old connections captured indexes into the old list, so they go before it is replaced.
    for (const auto &item : std::as_const(m_items)) {
        if (item)
            disconnect(item, nullptr, this, nullptr);
    }
    m_items.clear();
    m_texts.clear();
    for (TabBarItem *item : items) {
        // Taken before the append, so it is the slot this item is about to fill. A null item still
        // takes a slot, which keeps both lists aligned.
        const int index = int(m_items.size());
        m_items.append(item);
        m_texts.push_back(std::make_unique<ItemTexts>());
        if (item) {
            connect(item, &TabBarItem::changed, this, [this, index] {
                setItemTexts(index);
                update();
            });
        }
    }
    // Waits until all items are in, because a column's width depends on their number: in a 320
    // wide bar with four items each gets 80, while the first alone would have got 320.
    for (int i = 0; i < int(m_items.size()); ++i)
        setItemTexts(i);
    update();
}

void TabBar::setItemTexts(int index)
{
    const TabBarItem *item = m_items.at(index);
    if (!item)
        return;
    ItemTexts &texts = *m_texts[size_t(index)];
    texts.title.setText(item->title());
    texts.title.setFont(Font::system(10));
    texts.title.setWidth(itemRect(index).width());
    texts.title.setWrap(TextLayout::Wrap::None);
    texts.badge.setText(item->badgeValue());
    texts.badge.setFont(Font::system(11));
}

void TabBar::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    for (int i = 0; i < int(m_items.size()); ++i)
        setItemTexts(i);
}

QList<TabBarItem *> TabBar::items() const
{
    QList<TabBarItem *> result;
    for (const auto &item : m_items)
        result.append(item);
    return result;
}

void TabBar::setSelectedIndex(int index)
{
    // Stored unchecked; an index matching no item, such as -1, highlights none.
    m_selected = index;
    update();
}

void TabBar::setTitleColors(const QColor &normal, const QColor &selected)
{
    m_normalColor = normal;
    m_selectedColor = selected;
    update();
}

void TabBar::setBackgroundImage(const Image &image)
{
    m_background = image;
    update();
}

QRectF TabBar::itemRect(int index) const
{
    // The empty rectangle contains no point, so a bad index can't be hit.
    if (m_items.isEmpty() || index < 0 || index >= m_items.size())
        return {};
    const qreal w = width() / qreal(m_items.size());
    return QRectF(index * w, 0, w, height());
}

void TabBar::drawContent(QPainter &painter)
{
    const QRectF box = bounds();
    if (!m_background.isNull()) {
        m_background.draw(painter, box);
    } else {
        painter.fillRect(box, QColor(248, 248, 248));
        painter.setPen(QColor(0, 0, 0, 70));
        painter.drawLine(QPointF(0, 0.5), QPointF(box.right(), 0.5));
    }
    for (int i = 0; i < m_items.size(); ++i) {
        TabBarItem *item = m_items.at(i);
        if (!item)
            continue;
        const QRectF cell = itemRect(i);
        const bool selected = i == m_selected;
        // A selected item without a selected image falls back to its normal one.
        Image image = selected && !item->selectedImage().isNull() ? item->selectedImage() : item->image();
        QRectF imageRect;
        if (!image.isNull()) {
            QSizeF s = image.size();
            // Taller images shrink in proportion: 50 x 60 becomes 25 x 30. Smaller ones keep their
            // size.
            if (s.height() > 30)
                s = s * (30 / s.height());
            imageRect = QRectF(cell.center().x() - s.width() / 2, 4, s.width(), s.height());
            image.draw(painter, imageRect);
        }
        const ItemTexts &texts = *m_texts[size_t(i)];
        painter.setPen(selected ? m_selectedColor : m_normalColor);
        texts.title.draw(painter, QRectF(cell.left(), cell.bottom() - 16, cell.width(), 14), Qt::AlignCenter);
        if (!texts.badge.text().isEmpty()) {
            // Short text gets the minimum of 18, a circle at this height; text 20 wide gives a
            // pill of 30.
            const qreal bw = qMax<qreal>(18, texts.badge.size().width() + 10);
            // Overlaps the image's right edge by 6, or starts 6 right of the column's centre when
            // there is no image.
            const qreal x = imageRect.isNull() ? cell.center().x() + 6 : imageRect.right() - 6;
            const QRectF badge(x, 1, bw, 18);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Color::destructive());
            painter.setRenderHint(QPainter::Antialiasing);
            painter.drawRoundedRect(badge, 9, 9);
            painter.setPen(Qt::white);
            texts.badge.draw(painter, badge, Qt::AlignCenter);
        }
    }
}

void TabBar::mousePressEvent(QMouseEvent *event)
{
    m_pressed = -1;
    for (int i = 0; i < m_items.size(); ++i) {
        // QRectF counts its edges as inside, so a press on a shared border matches both columns
        // and the later one wins: x = 80 with columns of 80 goes to index 1.
        if (itemRect(i).contains(event->position()))
            m_pressed = i;
    }
    event->accept();
}

void TabBar::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressed;
    // Cleared before the handler runs, so one press gives at most one tap.
    m_pressed = -1;
    if (pressed >= 0 && itemRect(pressed).contains(event->position()) && m_onTap)
        m_onTap(pressed);
}

} // namespace platform
