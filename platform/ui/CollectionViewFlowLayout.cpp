/*
 * Places a grid's sections from top to bottom and answers which sections and items fall into a
 * band or under a point. prepare() breaks the items into lines and stores their rectangles; the
 * lookups only read what it stored, so a changed size or spacing counts from the next prepare().
 * Sections and lines are stored in order from the top, which lets the band lookups start with a
 * binary search.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include <algorithm>

namespace platform {

void CollectionViewFlowLayout::prepare(qreal width, const std::vector<SectionInput> &sections)
{
    m_sections.clear();
    m_sections.reserve(sections.size());
    const qreal left = sectionInset.left();
    const qreal available = std::max<qreal>(0, width - sectionInset.left() - sectionInset.right());
    qreal y = 0;
    for (const SectionInput &input : sections) {
        Placed placed;
        placed.header = QRectF(0, y, width, std::max<qreal>(0, input.headerHeight.value_or(headerReferenceSize.height())));
        y += placed.header.height() + sectionInset.top();
        const int count = std::max(0, input.itemCount);
        placed.items.reserve(size_t(count));
        std::vector<QSizeF> line;
        // The gap of this section's latest justified line, empty until there is one.
        std::optional<qreal> fullGap;
        auto flush = [&](bool last) {
            if (line.empty())
                return;
            qreal used = 0;
            qreal height = 0;
            for (const QSizeF &size : line) {
                used += size.width();
                height = std::max(height, size.height());
            }
            // Full lines are justified; the last line keeps the columns of the lines above it
            // (the minimum gap when it is the only one).
            // Fixed columns always keep the minimum gap.
            const bool spreads = itemsPerLine <= 0;
            // With 300 available, items 90 wide and a minimum gap of 10, three items need 290 and
            // a fourth would need 390. The gap becomes (300 - 270) / 2 = 15, so they start 0, 105
            // and 210 from the left inset; a last line of two starts at 0 and 105.
            qreal gap = minimumInteritemSpacing;
            if (spreads && !last && line.size() > 1) {
                gap = std::max(gap, (available - used) / qreal(line.size() - 1));
                fullGap = gap;
            } else if (spreads && last && fullGap) {
                gap = *fullGap;
            }
            // Taken before the line's items are added, the item count is the index of its first
            // one.
            Line placedLine{y, y + height, int(placed.items.size())};
            qreal x = left;
            for (const QSizeF &size : line) {
                // Lower items are centred in the line: one 40 high in a line of 60 starts 10 down.
                placed.items.emplace_back(x, y + (height - size.height()) / 2, size.width(), size.height());
                x += size.width() + gap;
            }
            placed.lines.push_back(placedLine);
            y += height;
            line.clear();
        };
        qreal lineWidth = 0;
        for (int item = 0; item < count; ++item) {
            QSizeF size = input.sizeForItem ? input.sizeForItem(item) : itemSize;
            // A negative side makes a size invalid; a zero size is valid and is kept.
            if (!size.isValid())
                size = itemSize;
            const qreal needed = line.empty() ? size.width() : lineWidth + minimumInteritemSpacing + size.width();
            // A fixed column count ignores the widths. Otherwise the small tolerance keeps
            // rounding from breaking a line that fits exactly, and an item wider than the space
            // still gets a line of its own.
            const bool full = itemsPerLine > 0 ? int(line.size()) == itemsPerLine : needed > available + 0.0001;
            if (!line.empty() && full) {
                flush(false);
                y += minimumLineSpacing;
                lineWidth = 0;
            }
            lineWidth = line.empty() ? size.width() : lineWidth + minimumInteritemSpacing + size.width();
            line.push_back(size);
        }
        // Does nothing for a section without items, which still takes up its header, insets and
        // footer.
        flush(true);
        y += sectionInset.bottom();
        placed.footer = QRectF(0, y, width, std::max<qreal>(0, footerReferenceSize.height()));
        y += placed.footer.height();
        m_sections.push_back(std::move(placed));
    }
    m_contentHeight = y;
}

int CollectionViewFlowLayout::itemCount(int section) const
{
    return section >= 0 && section < sectionCount() ? int(m_sections[size_t(section)].items.size()) : 0;
}

QRectF CollectionViewFlowLayout::itemRect(const IndexPath &path) const
{
    // itemCount() is 0 for an unknown section, so this check covers both indices.
    if (path.row < 0 || path.row >= itemCount(path.section))
        return {};
    return m_sections[size_t(path.section)].items[size_t(path.row)];
}

QRectF CollectionViewFlowLayout::headerRect(int section) const
{
    return section >= 0 && section < sectionCount() ? m_sections[size_t(section)].header : QRectF();
}

QRectF CollectionViewFlowLayout::footerRect(int section) const
{
    return section >= 0 && section < sectionCount() ? m_sections[size_t(section)].footer : QRectF();
}

std::vector<int> CollectionViewFlowLayout::sectionsIn(qreal top, qreal bottom) const
{
    std::vector<int> found;
    if (bottom <= top)
        return found;
    // Finds the first section that ends below `top`. Edges that only touch do not count: a band
    // from 100 to 200 leaves out a section ending at 100 and one starting at 200.
    auto first = std::upper_bound(m_sections.begin(), m_sections.end(), top,
                                  [](qreal value, const Placed &placed) { return value < placed.footer.bottom(); });
    for (auto it = first; it != m_sections.end() && it->header.top() < bottom; ++it)
        found.push_back(int(it - m_sections.begin()));
    return found;
}

std::vector<IndexPath> CollectionViewFlowLayout::itemsIn(qreal top, qreal bottom) const
{
    std::vector<IndexPath> found;
    for (int section : sectionsIn(top, bottom)) {
        const Placed &placed = m_sections[size_t(section)];
        auto line = std::upper_bound(placed.lines.begin(), placed.lines.end(), top,
                                     [](qreal value, const Line &l) { return value < l.bottom; });
        for (; line != placed.lines.end() && line->top < bottom; ++line) {
            // A line knows only its first item, so it ends where the next line begins. Whole lines
            // are returned, even if a low item in one lies outside the band.
            const int end = (line + 1 == placed.lines.end()) ? int(placed.items.size()) : (line + 1)->firstItem;
            for (int item = line->firstItem; item < end; ++item)
                found.push_back(IndexPath{section, item});
        }
    }
    return found;
}

std::optional<IndexPath> CollectionViewFlowLayout::itemAt(const QPointF &point) const
{
    // A band 1 high narrows the search to the lines at the point; the rectangle test then rules
    // out the gaps between items.
    for (const IndexPath &path : itemsIn(point.y(), point.y() + 1)) {
        if (itemRect(path).contains(point))
            return path;
    }
    return std::nullopt;
}

} // namespace platform
