#pragma once

#include "platform/ui/IndexPath.h"

#include <QRectF>

#include <optional>
#include <vector>

namespace platform {

// Vertical geometry of a table: the table header, then per section a header, its rows and
// a footer, then the table footer. Heights are asked once per reload; finding what lies
// in a band of the content is a binary search, so scrolling costs the same for 100 rows
// as for 10,000.
class TableLayout {
public:
    struct Section {
        qreal headerHeight = 0;
        qreal footerHeight = 0;
        std::vector<qreal> rowHeights;
    };

    void reset(qreal tableHeaderHeight, std::vector<Section> sections, qreal tableFooterHeight);

    int sectionCount() const { return int(m_sections.size()); }
    int rowCount(int section) const;
    qreal contentHeight() const { return m_contentHeight; }
    qreal tableHeaderHeight() const { return m_tableHeaderHeight; }

    // Vertical extent (y, height) of each part; an invalid index gives an empty rect.
    QRectF rowRect(const IndexPath &path, qreal width) const;
    QRectF headerRect(int section, qreal width) const;
    QRectF footerRect(int section, qreal width) const;
    QRectF sectionRect(int section, qreal width) const;
    QRectF tableFooterRect(qreal width) const;

    std::optional<IndexPath> rowAt(qreal y) const;
    // Rows that intersect [top, bottom), in order.
    std::vector<IndexPath> rowsIn(qreal top, qreal bottom) const;
    // Sections whose extent intersects [top, bottom), in order.
    std::vector<int> sectionsIn(qreal top, qreal bottom) const;

private:
    struct Placed {
        qreal top = 0;          // where the header starts
        qreal headerHeight = 0;
        qreal footerHeight = 0;
        std::vector<qreal> rowTops; // rowCount + 1 entries, absolute
        qreal bottom() const { return rowTops.back() + footerHeight; }
    };
    int sectionAt(qreal y) const;

    std::vector<Placed> m_sections;
    qreal m_tableHeaderHeight = 0;
    qreal m_tableFooterHeight = 0;
    qreal m_contentHeight = 0;
};

} // namespace platform
