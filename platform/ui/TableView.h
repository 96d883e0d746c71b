#pragma once

#include "platform/ui/DelegatePointer.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ListScrollView.h"
#include "platform/ui/TableLayout.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QHash>
#include <QMap>
#include <QPointer>

#include <optional>

namespace platform {

class TableViewCell;
class SwipeGestureRecognizer;
class TapGestureRecognizer;

// A scrolling list of rows in sections, plain (section headers stay at the top while their
// section passes) or grouped (sections apart on a grey background). Heights are asked once
// per reload; only the rows on screen have cells, taken from the data source, which
// dequeues them from the table's pool, so a table of 10,000 rows holds a screenful of cells.
class TableView : public ListScrollView {
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class ScrollPosition { None, Top, Middle, Bottom };
    enum class SeparatorStyle { None, SingleLine };

    explicit TableView(const QRectF &frame = QRectF(), Style style = Style::Plain, QWidget *parent = nullptr);
    ~TableView() override;

    Style style() const { return m_style; }
    void setDataSource(TableViewDataSource *dataSource) { m_dataSource = dataSource; }
    TableViewDataSource *dataSource() const { return m_dataSource.get(); }
    void setDelegate(TableViewDelegate *delegate) { m_delegate = delegate; }
    TableViewDelegate *delegate() const { return m_delegate.get(); }

    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height) { m_rowHeight = height; }
    // Header and footer heights of sections without a title whose delegate names none.
    void setSectionHeaderHeight(qreal height) { m_sectionHeaderHeight = height; }
    void setSectionFooterHeight(qreal height) { m_sectionFooterHeight = height; }

    // Views above the first and below the last section; the table takes them.
    View *tableHeaderView() const { return m_tableHeader; }
    void setTableHeaderView(View *view);
    View *tableFooterView() const { return m_tableFooter; }
    void setTableFooterView(View *view);

    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(SeparatorStyle style);
    void setSeparatorColor(const QColor &color);
    // Left inset of the row separators (15 by default).
    void setSeparatorInset(qreal inset) { m_separatorInset = inset; setSeparatorStyle(m_separatorStyle); }
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }

    void reloadData();
    // Row changes take effect through a reload (rows do not animate here).
    void insertRows(const QList<IndexPath> &paths);
    void deleteRows(const QList<IndexPath> &paths);
    void reloadRows(const QList<IndexPath> &paths);
    void reloadSections(const QList<int> &sections);

    TableViewCell *dequeueReusableCell(const QString &identifier);

    int numberOfSections() const { return m_layout.sectionCount(); }
    int numberOfRows(int section) const { return m_layout.rowCount(section); }
    QRectF rectForRow(const IndexPath &path) const;
    QRectF rectForHeader(int section) const;
    std::optional<IndexPath> indexPathForRowAt(const QPointF &contentPoint) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell *cell) const;
    TableViewCell *cellForRow(const IndexPath &path) const;
    QList<TableViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    View *headerViewForSection(int section) const;

    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    void selectRow(const IndexPath &path, bool animated, ScrollPosition position = ScrollPosition::None);
    void deselectRow(const IndexPath &path, bool animated);
    void scrollToRow(const IndexPath &path, ScrollPosition position, bool animated);
    // The index bar's titles (from the data source at each reload) and what choosing one does:
    // the data source's section for it comes to the top, as far as the table scrolls.
    QStringList sectionIndexTitles() const;
    void scrollToSectionIndexTitle(const QString &title);

    // What a person does, for tests and for the gestures: a tap on the row at a point of
    // the table's own coordinates, a swipe to the left or right over it.
    void tapAt(const QPointF &point);
    void swipeAt(const QPointF &point, bool left);
    // The row that shows its delete button now, if any.
    std::optional<IndexPath> rowShowingDelete() const;

protected:
    void layoutSubviews() override;
    void scrollEvent(ScrollEvent event) override;
    int visibleCellCount() const override { return int(m_visible.size()); }
    std::optional<IndexPath> pressableRowAt(const QPointF &point) const override;
    void showPressed(const IndexPath &path, bool pressed) override;

private:
    struct SectionViews {
        QPointer<View> header;
        QPointer<View> footer;
    };
    void rebuildLayout();
    void replaceEdgeView(QPointer<View> &slot, View *view);
    void layoutVisible();
    void recycle(TableViewCell *cell);
    void clearVisible();
    void placeSectionViews(int section);
    View *makeSectionView(int section, bool header);
    void hideDelete();
    void updateSeparator(TableViewCell *cell, const IndexPath &path);
    qreal defaultHeaderHeight(bool hasTitle) const;
    qreal defaultFooterHeight(bool hasTitle) const;

    Style m_style;
    DelegatePointer<TableViewDataSource> m_dataSource;
    DelegatePointer<TableViewDelegate> m_delegate;
    qreal m_rowHeight = 44;
    qreal m_sectionHeaderHeight = 0;
    qreal m_sectionFooterHeight = 0;
    QPointer<View> m_tableHeader;
    QPointer<View> m_tableFooter;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    QColor m_separatorColor;
    qreal m_separatorInset = 15;
    bool m_allowsSelection = true;

    TableLayout m_layout;
    QPointer<class SectionIndexBar> m_indexBar;
    void updateIndexBar();
    QStringList m_headerTitles;
    QStringList m_footerTitles;
    QMap<IndexPath, TableViewCell *> m_visible;
    QHash<int, SectionViews> m_sectionViews;
    std::optional<IndexPath> m_selected;
    std::optional<IndexPath> m_deleting;
    qreal m_laidOutWidth = -1;
    bool m_loaded = false;
    bool m_inLayout = false;
    TapGestureRecognizer *m_tap = nullptr;
    SwipeGestureRecognizer *m_swipeLeft = nullptr;
    SwipeGestureRecognizer *m_swipeRight = nullptr;
};

} // namespace platform
