#pragma once

#include "platform/ui/IndexPath.h"

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

namespace platform {

// Vertical flow of a grid: items fill a line from the left, a line is as tall as its
// tallest item, full lines spread their items over the width, and each section may have
// a header and a footer band. Lines are found by binary search, so the cost of a scroll
// does not grow with the number of items.
class CollectionViewFlowLayout {
public:
    QSizeF itemSize{50, 50};
    qreal minimumLineSpacing = 10;
    qreal minimumInteritemSpacing = 10;
    QMarginsF sectionInset;
    QSizeF headerReferenceSize; // only the height counts in a vertical flow
    // When set, every line holds this many items side by side at the minimum gap (a grid of
    // fixed columns); otherwise lines take as many as fit and spread them.
    int itemsPerLine = 0;
    QSizeF footerReferenceSize;

    // What the collection view knows about a section; a missing item size falls back to itemSize.
    struct SectionInput {
        int itemCount = 0;
        std::function<QSizeF(int item)> sizeForItem;
        // The section's header height when it differs from headerReferenceSize.
        std::optional<qreal> headerHeight;
    };

    void prepare(qreal width, const std::vector<SectionInput> &sections);

    qreal contentHeight() const { return m_contentHeight; }
    int sectionCount() const { return int(m_sections.size()); }
    int itemCount(int section) const;
    QRectF itemRect(const IndexPath &path) const;
    QRectF headerRect(int section) const;
    QRectF footerRect(int section) const;

    std::vector<IndexPath> itemsIn(qreal top, qreal bottom) const;
    std::vector<int> sectionsIn(qreal top, qreal bottom) const;
    std::optional<IndexPath> itemAt(const QPointF &point) const;

private:
    struct Line {
        qreal top = 0;
        qreal bottom = 0;
        int firstItem = 0;
    };
    struct Placed {
        QRectF header;
        QRectF footer;
        std::vector<QRectF> items;
        std::vector<Line> lines;
    };
    std::vector<Placed> m_sections;
    qreal m_contentHeight = 0;
};

} // namespace platform
