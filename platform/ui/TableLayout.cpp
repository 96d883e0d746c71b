/*
 * Turns the heights of a table's parts into absolute y positions and answers which rows and
 * sections lie at a point or in a band. reset computes the positions once, and the other methods
 * read them without changing anything. The searches depend on tops that never decrease, which
 * reset ensures by raising negative heights to zero.
 */
#include "platform/ui/TableLayout.h"

#include <algorithm>

namespace platform {

// For a table header of 10, a section header of 20, two rows of 44 and a section footer of 5, top
// is 10, rowTops is 30, 74, 118 and the section ends at 123. A table footer of 7 makes the content
// 130 tall.
void TableLayout::reset(qreal tableHeaderHeight, std::vector<Section> sections, qreal tableFooterHeight)
{
    m_tableHeaderHeight = std::max<qreal>(0, tableHeaderHeight);
    m_tableFooterHeight = std::max<qreal>(0, tableFooterHeight);
    m_sections.clear();
    m_sections.reserve(sections.size());
    qreal y = m_tableHeaderHeight;
    for (Section &section : sections) {
        Placed placed;
        placed.top = y;
        placed.headerHeight = std::max<qreal>(0, section.headerHeight);
        placed.footerHeight = std::max<qreal>(0, section.footerHeight);
        y += placed.headerHeight;
        placed.rowTops.reserve(section.rowHeights.size() + 1);
        // The first entry is pushed even for a section without rows, so front() and back() are
        // valid for each placed section.
        placed.rowTops.push_back(y);
        for (qreal height : section.rowHeights) {
            y += std::max<qreal>(0, height);
            placed.rowTops.push_back(y);
        }
        y += placed.footerHeight;
        m_sections.push_back(std::move(placed));
    }
    m_contentHeight = y + m_tableFooterHeight;
}

int TableLayout::rowCount(int section) const
{
    if (section < 0 || section >= sectionCount())
        return 0;
    // rowTops has one entry more than there are rows, the last being the bottom of the last row.
    return int(m_sections[size_t(section)].rowTops.size()) - 1;
}

QRectF TableLayout::rowRect(const IndexPath &path, qreal width) const
{
    if (path.row < 0 || path.row >= rowCount(path.section))
        return {};
    const auto &tops = m_sections[size_t(path.section)].rowTops;
    return QRectF(0, tops[size_t(path.row)], width, tops[size_t(path.row) + 1] - tops[size_t(path.row)]);
}

QRectF TableLayout::headerRect(int section, qreal width) const
{
    if (section < 0 || section >= sectionCount())
        return {};
    const Placed &placed = m_sections[size_t(section)];
    return QRectF(0, placed.top, width, placed.headerHeight);
}

QRectF TableLayout::footerRect(int section, qreal width) const
{
    if (section < 0 || section >= sectionCount())
        return {};
    const Placed &placed = m_sections[size_t(section)];
    return QRectF(0, placed.rowTops.back(), width, placed.footerHeight);
}

QRectF TableLayout::sectionRect(int section, qreal width) const
{
    if (section < 0 || section >= sectionCount())
        return {};
    const Placed &placed = m_sections[size_t(section)];
    return QRectF(0, placed.top, width, placed.bottom() - placed.top);
}

QRectF TableLayout::tableFooterRect(qreal width) const
{
    return QRectF(0, m_contentHeight - m_tableFooterHeight, width, m_tableFooterHeight);
}

int TableLayout::sectionAt(qreal y) const
{
    // Last section whose top is at or above y.
    auto it = std::upper_bound(m_sections.begin(), m_sections.end(), y,
                               [](qreal value, const Placed &placed) { return value < placed.top; });
    // Gives -1 when y is above the first section, as within the table header.
    return int(it - m_sections.begin()) - 1;
}

std::optional<IndexPath> TableLayout::rowAt(qreal y) const
{
    const int section = sectionAt(y);
    if (section < 0)
        return std::nullopt;
    const auto &tops = m_sections[size_t(section)].rowTops;
    // A point in the section's header or footer belongs to no row.
    if (y < tops.front() || y >= tops.back())
        return std::nullopt;
    // A y on a boundary belongs to the lower row, and zero-height rows are passed over: with tops
    // 30, 30, 74, y = 30 gives row 1.
    auto it = std::upper_bound(tops.begin(), tops.end(), y);
    return IndexPath{section, int(it - tops.begin()) - 1};
}

std::vector<IndexPath> TableLayout::rowsIn(qreal top, qreal bottom) const
{
    std::vector<IndexPath> rows;
    if (bottom <= top)
        return rows;
    for (int section : sectionsIn(top, bottom)) {
        const auto &tops = m_sections[size_t(section)].rowTops;
        // First row whose bottom lies below `top`; stop at the first row starting at or after `bottom`.
        auto first = std::upper_bound(tops.begin() + 1, tops.end(), top);
        for (auto it = first; it != tops.end() && *(it - 1) < bottom; ++it) {
            if (*it > *(it - 1)) // zero-height rows are never visible
                rows.push_back(IndexPath{section, int(it - tops.begin()) - 1});
        }
    }
    return rows;
}

std::vector<int> TableLayout::sectionsIn(qreal top, qreal bottom) const
{
    std::vector<int> found;
    if (bottom <= top)
        return found;
    // A band starting in the table header gives -1 from sectionAt, so the search begins at section
    // 0.
    for (int section = std::max(0, sectionAt(top)); section < sectionCount(); ++section) {
        const Placed &placed = m_sections[size_t(section)];
        if (placed.top >= bottom)
            break;
        // The first candidate may end above the band, as when the band starts in the table footer.
        if (placed.bottom() > top)
            found.push_back(section);
    }
    return found;
}

} // namespace platform
