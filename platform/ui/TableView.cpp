/*
 * Shows a data source's sections and rows as a scrolling list that has cells just for the rows in
 * view. rebuildLayout asks for the counts, heights and titles and hands them to m_layout;
 * layoutVisible then matches cells and section views to the current offset, and runs again as the
 * table scrolls or is laid out. Cells that leave go to a reuse pool or are deleted. m_visible,
 * m_selected and m_deleting refer to rows by index path, so a reload has to clear or check them.
 * m_inLayout keeps layoutVisible from running inside itself.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/SectionIndexBar.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>

namespace platform {

namespace {

// A negative height means none was set, which leaves 0 usable as a real height.
constexpr qreal kAutomatic = -1;

QColor groupedBackground() { return Color::rgb(239, 239, 244); }

} // namespace

TableView::TableView(const QRectF &frame, Style style, QWidget *parent)
    : ListScrollView(frame, parent), m_style(style)
{
    m_sectionHeaderHeight = kAutomatic;
    m_sectionFooterHeight = kAutomatic;
    m_separatorColor = Color::separator();
    setBackgroundColor(style == Style::Grouped ? groupedBackground() : QColor(Qt::white));

    // The recognizers act once, on Ended, and pass a point in the table's own coordinates; tapAt
    // and swipeAt add the scroll offset to get a point in the content.
    m_tap = new TapGestureRecognizer([this](GestureRecognizer *g) {
        if (g->state() == GestureRecognizer::State::Ended)
            tapAt(g->locationInView(this));
    });
    m_tap->setYieldsToRecognizersInside(true);
    addGestureRecognizer(m_tap);
    m_swipeLeft = new SwipeGestureRecognizer(SwipeGestureRecognizer::Direction::Left, [this](GestureRecognizer *g) {
        if (g->state() == GestureRecognizer::State::Ended)
            swipeAt(g->locationInView(this), true);
    });
    addGestureRecognizer(m_swipeLeft);
    m_swipeRight = new SwipeGestureRecognizer(SwipeGestureRecognizer::Direction::Right, [this](GestureRecognizer *g) {
        if (g->state() == GestureRecognizer::State::Ended)
            swipeAt(g->locationInView(this), false);
    });
    addGestureRecognizer(m_swipeRight);
}

TableView::~TableView()
{
    // Nothing may call back into a screen that is going away with its table.
    m_dataSource = nullptr;
    m_delegate = nullptr;
}

void TableView::replaceEdgeView(QPointer<View> &slot, View *view)
{
    // Setting the same view again must stop here, or the lines below would schedule the view in
    // use for deletion.
    if (view == slot)
        return;
    if (slot)
        slot->deleteLater();
    slot = view;
    if (view)
        addSubview(view);
    // Before the first load the view is just kept; the first rebuildLayout takes its height.
    if (m_loaded)
        rebuildLayout();
}

void TableView::setTableHeaderView(View *view)
{
    replaceEdgeView(m_tableHeader, view);
}

void TableView::setTableFooterView(View *view)
{
    replaceEdgeView(m_tableFooter, view);
}

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    // Rows out of view need nothing here, because layoutVisible sets the separator when it brings
    // their cell in.
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
        updateSeparator(it.value(), it.key());
}

void TableView::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    // Setting the style to its present value passes the new colour on to the visible cells.
    setSeparatorStyle(m_separatorStyle);
}

// Used when the delegate gives no height. A title fixes the height whatever was set. Without one,
// an unset height (-1) becomes 0 in a plain table and 18 in a grouped one, while a set height of 0
// stays 0 in both.
qreal TableView::defaultHeaderHeight(bool hasTitle) const
{
    if (m_style == Style::Plain)
        return hasTitle ? 22 : std::max<qreal>(0, m_sectionHeaderHeight);
    if (hasTitle)
        return 38;
    return m_sectionHeaderHeight >= 0 ? m_sectionHeaderHeight : 18;
}

qreal TableView::defaultFooterHeight(bool hasTitle) const
{
    if (m_style == Style::Plain)
        return hasTitle ? 22 : std::max<qreal>(0, m_sectionFooterHeight);
    if (hasTitle)
        return 30;
    return m_sectionFooterHeight >= 0 ? m_sectionFooterHeight : 18;
}

void TableView::reloadData()
{
    rebuildLayout();
}

// These four ignore the paths or sections passed in and reload the whole table, so the data source
// must already give the new contents when they are called.
void TableView::insertRows(const QList<IndexPath> &) { reloadData(); }
void TableView::deleteRows(const QList<IndexPath> &) { reloadData(); }
void TableView::reloadRows(const QList<IndexPath> &) { reloadData(); }
void TableView::reloadSections(const QList<int> &) { reloadData(); }

void TableView::rebuildLayout()
{
    // Comes before clearVisible because hideDelete finds the cell through m_visible, under its old
    // path.
    hideDelete();
    clearVisible();
    // Section views are keyed by section number, which may mean a different section after the
    // reload, so they are made anew.
    for (const SectionViews &views : std::as_const(m_sectionViews)) {
        if (views.header)
            views.header->deleteLater();
        if (views.footer)
            views.footer->deleteLater();
    }
    m_sectionViews.clear();
    m_headerTitles.clear();
    m_footerTitles.clear();

    std::vector<TableLayout::Section> sections;
    TableViewDataSource *source = m_dataSource.get();
    // Without a data source the table has no sections, just its table header and footer.
    const int sectionCount = source ? std::max(0, source->numberOfSections(*this)) : 0;
    sections.reserve(size_t(sectionCount));
    for (int s = 0; s < sectionCount; ++s) {
        TableViewDelegate *delegate = m_delegate.get();
        TableLayout::Section section;
        const int rows = std::max(0, source->numberOfRows(*this, s));
        section.rowHeights.reserve(size_t(rows));
        for (int r = 0; r < rows; ++r) {
            const std::optional<qreal> h = delegate ? delegate->heightForRow(*this, IndexPath{s, r}) : std::nullopt;
            // A row for which the delegate gives no height gets m_rowHeight; negative heights are
            // raised to zero in m_layout.reset.
            section.rowHeights.push_back(h.value_or(m_rowHeight));
        }
        const QString headerTitle = source->titleForHeader(*this, s);
        const QString footerTitle = source->titleForFooter(*this, s);
        // Kept by section number so that makeSectionView can build a title view during scrolling
        // without asking the source again.
        m_headerTitles << headerTitle;
        m_footerTitles << footerTitle;
        const std::optional<qreal> hh = delegate ? delegate->heightForHeader(*this, s) : std::nullopt;
        const std::optional<qreal> fh = delegate ? delegate->heightForFooter(*this, s) : std::nullopt;
        section.headerHeight = hh.value_or(defaultHeaderHeight(!headerTitle.isEmpty()));
        section.footerHeight = fh.value_or(defaultFooterHeight(!footerTitle.isEmpty()));
        sections.push_back(std::move(section));
    }
    // The height is the one the view's frame has now; its position and width are set further down.
    const qreal headerHeight = m_tableHeader ? m_tableHeader->frame().height() : 0;
    const qreal footerHeight = m_tableFooter ? m_tableFooter->frame().height() : 0;
    m_layout.reset(headerHeight, std::move(sections), footerHeight);
    m_loaded = true;
    // The selection is kept by position, not by content: row 4 stays selected while its section
    // has at least five rows and is dropped when four are left.
    if (m_selected && (m_selected->section >= numberOfSections() || m_selected->row >= numberOfRows(m_selected->section)))
        m_selected.reset();

    // Raised around setContentSize so that a layout or scroll event it causes places no cells yet.
    // Recording the width keeps layoutSubviews from repeating this work for the same width.
    m_inLayout = true;
    m_laidOutWidth = width();
    setContentSize(QSizeF(width(), m_layout.contentHeight()));
    m_inLayout = false;
    if (m_tableHeader)
        m_tableHeader->setFrame(QRectF(0, 0, width(), headerHeight));
    if (m_tableFooter)
        m_tableFooter->setFrame(m_layout.tableFooterRect(width()));
    // Comes before layoutVisible, which picks the rows from the offset.
    keepOffsetWithinContent();
    layoutVisible();
    updateIndexBar();
    notifyListeners(ScrollEvent::ContentSizeChanged);
}

void TableView::updateIndexBar()
{
    const QStringList titles = m_dataSource ? m_dataSource->sectionIndexTitles(*this) : QStringList();
    // The bar is hidden rather than deleted, so a later reload with titles can show it again.
    if (titles.isEmpty()) {
        if (m_indexBar)
            m_indexBar->hide();
        return;
    }
    if (!m_indexBar) {
        // A child of the table itself, not of its content, so it stays put while rows scroll.
        m_indexBar = new SectionIndexBar(this);
        // The callback holds a QPointer, so it does nothing if the table has gone by the time a
        // title arrives.
        const QPointer<TableView> self(this);
        m_indexBar->onTitle = [self](const QString &title, int) {
            if (self)
                self->scrollToSectionIndexTitle(title);
        };
    }
    m_indexBar->setTitles(titles);
    m_indexBar->setFrame(QRectF(width() - SectionIndexBar::kWidth, 0, SectionIndexBar::kWidth, height()));
    m_indexBar->show();
    m_indexBar->raise();
}

QStringList TableView::sectionIndexTitles() const
{
    // A hidden bar still holds the titles of an earlier reload, which must not be reported as
    // current.
    return m_indexBar && !m_indexBar->isHidden() ? m_indexBar->titles() : QStringList();
}

void TableView::scrollToSectionIndexTitle(const QString &title)
{
    TableViewDataSource *source = m_dataSource.get();
    if (!source || numberOfSections() == 0)
        return;
    // The index is -1 for a title that is not in the bar. The source's answer is clamped to an
    // existing section, so with three sections 5 becomes 2 and -1 becomes 0; the check above for
    // zero sections keeps the clamp's range valid.
    const int index = int(sectionIndexTitles().indexOf(title));
    const int section = std::clamp(source->sectionForSectionIndexTitle(*this, title, index), 0, numberOfSections() - 1);
    // The section's header at the top of what the insets leave clear, as far as the list goes
    // (a keyboard over the list's bottom lets its last sections come up too).
    const qreal y = rectForHeader(section).top() - unobscuredArea().top();
    setContentOffset(QPointF(0, std::clamp(y, minimumOffset().y(), maximumOffset().y())));
}

void TableView::clearVisible()
{
    // Works on a copy with m_visible already empty, so a lookup made while a cell is being
    // recycled does not find a cell that is on its way out.
    const auto cells = m_visible;
    m_visible.clear();
    for (TableViewCell *cell : cells)
        recycle(cell);
}

void TableView::recycle(TableViewCell *cell)
{
    if (cell->reuseIdentifier().isEmpty()) {
        // A cell that cannot be reused is not kept off screen.
        cell->setHidden(true);
        cell->deleteLater();
        return;
    }
    // The cell may come back for a different row, which is why layoutVisible sets its selection,
    // separator and frame again.
    putReusable(cell->reuseIdentifier(), cell);
}

// Returns null when the pool has nothing under the identifier, and the caller then has to make a
// cell. The cast relies on the pool holding table cells, as recycle puts there.
TableViewCell *TableView::dequeueReusableCell(const QString &identifier)
{
    auto *cell = static_cast<TableViewCell *>(takeReusable(identifier));
    if (cell)
        cell->prepareForReuse();
    return cell;
}

void TableView::updateSeparator(TableViewCell *cell, const IndexPath &path)
{
    const bool last = path.row == numberOfRows(path.section) - 1;
    cell->setSeparator(m_separatorStyle == SeparatorStyle::SingleLine, m_separatorColor);
    // The last row of a grouped section closes the group with a full-width line.
    cell->setSeparatorInset(m_style == Style::Grouped && last ? 0 : m_separatorInset);
}

void TableView::layoutVisible()
{
    if (m_inLayout || !m_loaded)
        return;
    m_inLayout = true;
    const qreal top = contentOffset().y();
    const qreal bottom = top + height();
    // The rows come in ascending order, which the binary search below needs.
    const std::vector<IndexPath> rows = m_layout.rowsIn(top, bottom);

    // Cells that left the band are recycled before new rows are filled, so a cell gone at the top
    // can be dequeued for a row entering at the bottom.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (!std::binary_search(rows.begin(), rows.end(), it.key())) {
            // The delete button goes before the cell does; otherwise the cell could return for
            // another row with the button showing, and m_deleting would name a row without a cell.
            if (m_deleting && *m_deleting == it.key()) {
                it.value()->hideDeleteConfirmation();
                m_deleting.reset();
            }
            recycle(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    const qreal w = width();
    for (const IndexPath &path : rows) {
        TableViewCell *cell = m_visible.value(path);
        if (!cell) {
            TableViewDataSource *source = m_dataSource.get();
            cell = source ? source->cellForRow(*this, path) : nullptr;
            if (!cell)
                cell = new TableViewCell(); // a data source that gives nothing gets an empty row
            if (cell->superview() != this)
                addSubview(cell);
            // A reused cell still carries the state of its former row, so it is brought up to date
            // before it is unhidden. m_selected is what brings the selected look back when a row
            // scrolls into view again.
            cell->setSelected(m_selected && *m_selected == path);
            updateSeparator(cell, path);
            cell->setFrame(m_layout.rowRect(path, w));
            cell->setHidden(false);
            m_visible.insert(path, cell);
            // Comes last, when the cell is in m_visible and has its frame, so cellForRow already
            // finds it and the delegate's changes are not overwritten here.
            if (TableViewDelegate *delegate = m_delegate.get())
                delegate->willDisplayCell(*this, *cell, path);
        } else {
            cell->setFrame(m_layout.rowRect(path, w));
        }
    }

    const std::vector<int> sections = m_layout.sectionsIn(top, bottom);
    // Header and footer views are not pooled: they are deleted once their section leaves the band
    // and made again when it returns.
    for (auto it = m_sectionViews.begin(); it != m_sectionViews.end();) {
        if (!std::binary_search(sections.begin(), sections.end(), it.key())) {
            if (it->header)
                it->header->deleteLater();
            if (it->footer)
                it->footer->deleteLater();
            it = m_sectionViews.erase(it);
        } else {
            ++it;
        }
    }
    for (int section : sections)
        placeSectionViews(section);
    m_inLayout = false;
}

// Prefers the delegate's view, then builds one from the stored title, and gives null when there is
// neither; the section keeps its height in that case. The table deletes the view when the section
// leaves or at a reload, so a delegate must not hand out a view it means to keep.
View *TableView::makeSectionView(int section, bool header)
{
    TableViewDelegate *delegate = m_delegate.get();
    View *view = delegate ? (header ? delegate->viewForHeader(*this, section) : delegate->viewForFooter(*this, section))
                          : nullptr;
    if (view)
        return view;
    const QString title = (header ? m_headerTitles : m_footerTitles).value(section);
    if (title.isEmpty())
        return nullptr;
    view = new View();
    auto *label = new Label();
    label->setText(title);
    label->setObjectName(QStringLiteral("sectionTitle"));
    if (m_style == Style::Plain) {
        view->setBackgroundColor(Color::white(0.97));
        label->setFont(Font::boldSystem(14));
        label->setTextColor(Color::white(0.2));
    } else {
        label->setFont(Font::system(14));
        label->setTextColor(Color::rgb(109, 109, 114));
    }
    view->addSubview(label);
    // Lets placeSectionViews find the label and size it; a delegate's view without this property
    // is left to arrange its own contents.
    view->setProperty("bwTitleLabel", QVariant::fromValue(static_cast<QObject *>(label)));
    return view;
}

void TableView::placeSectionViews(int section)
{
    // Creates an empty entry the first time a section comes into view; layoutVisible erases it
    // when the section leaves.
    SectionViews &views = m_sectionViews[section];
    const QRectF headerRect = m_layout.headerRect(section, width());
    const QRectF footerRect = m_layout.footerRect(section, width());
    if (headerRect.height() > 0) {
        if (!views.header) {
            views.header = makeSectionView(section, true);
            if (views.header)
                addSubview(views.header);
        }
        if (views.header) {
            QRectF r = headerRect;
            if (m_style == Style::Plain) {
                // The header stays at the top while its section passes under it.
                const qreal limit = footerRect.top() - r.height();
                // For a 22-high header at 100 whose section's footer starts at 400, the limit is
                // 378. Offset 50 leaves it at 100, offset 250 puts it at 250, and at offset 390 it
                // stays at 378, pushed out by the end of its rows.
                r.moveTop(std::max(r.top(), std::min(contentOffset().y(), limit)));
            }
            views.header->setFrame(r);
            // Cells added since the last pass would otherwise lie over the header.
            views.header->raise();
            if (auto *label = qobject_cast<Label *>(views.header->property("bwTitleLabel").value<QObject *>())) {
                // In a grouped table the title sits near the rows: a height of 38 puts it at 10 to
                // 30, with 8 left below.
                label->setFrame(m_style == Style::Plain ? QRectF(15, 0, r.width() - 30, r.height())
                                                        : QRectF(15, r.height() - 28, r.width() - 30, 20));
            }
        }
    }
    if (footerRect.height() > 0) {
        if (!views.footer) {
            views.footer = makeSectionView(section, false);
            if (views.footer)
                addSubview(views.footer);
        }
        if (views.footer) {
            views.footer->setFrame(footerRect);
            if (auto *label = qobject_cast<Label *>(views.footer->property("bwTitleLabel").value<QObject *>()))
                label->setFrame(QRectF(15, 6, footerRect.width() - 30, 18));
        }
    }
}

void TableView::layoutSubviews()
{
    ListScrollView::layoutSubviews();
    if (m_inLayout)
        return;
    // The first load happens here, on the first layout pass that finds a data source, so no
    // explicit reloadData is needed to fill the table.
    if (!m_loaded) {
        if (m_dataSource)
            reloadData();
        return;
    }
    // A new width changes no heights in m_layout, so the content size and the edge views are
    // adjusted without asking the delegate again; layoutVisible then widens the rows.
    if (width() != m_laidOutWidth) {
        m_laidOutWidth = width();
        m_inLayout = true;
        setContentSize(QSizeF(width(), m_layout.contentHeight()));
        m_inLayout = false;
        if (m_tableHeader)
            m_tableHeader->setFrame(QRectF(0, 0, width(), m_tableHeader->frame().height()));
        if (m_tableFooter)
            m_tableFooter->setFrame(m_layout.tableFooterRect(width()));
    }
    layoutVisible();
}

void TableView::scrollEvent(ScrollEvent event)
{
    // The cells are placed before the event is passed on, so the delegate finds the rows of the
    // new offset when it hears of the scroll.
    if (event == ScrollEvent::DidScroll)
        layoutVisible();
    if (event == ScrollEvent::WillBeginDragging)
        hideDelete();
    forwardToDelegate(event, m_delegate.get(), *this);
}

QRectF TableView::rectForRow(const IndexPath &path) const
{
    return m_layout.rowRect(path, width());
}

QRectF TableView::rectForHeader(int section) const
{
    return m_layout.headerRect(section, width());
}

// Takes a point in the content, not in the visible area, and uses just its y; a point on a section
// header or footer gives nothing.
std::optional<IndexPath> TableView::indexPathForRowAt(const QPointF &contentPoint) const
{
    return m_layout.rowAt(contentPoint.y());
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell *cell) const
{
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return std::nullopt;
}

// Gives null for a row that is out of view, even if it exists, so callers must check.
TableViewCell *TableView::cellForRow(const IndexPath &path) const
{
    return m_visible.value(path);
}

QList<TableViewCell *> TableView::visibleCells() const
{
    return m_visible.values();
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    return m_visible.keys();
}

View *TableView::headerViewForSection(int section) const
{
    return m_sectionViews.value(section).header;
}

// Selecting in code does not tell the delegate; tapAt does that itself. A row out of view is just
// recorded in m_selected, and layoutVisible marks its cell when it appears.
void TableView::selectRow(const IndexPath &path, bool, ScrollPosition position)
{
    if (path.row < 0 || path.row >= numberOfRows(path.section))
        return;
    if (m_selected && *m_selected != path) {
        if (TableViewCell *old = cellForRow(*m_selected))
            old->setSelected(false);
    }
    m_selected = path;
    if (TableViewCell *cell = cellForRow(path))
        cell->setSelected(true);
    if (position != ScrollPosition::None)
        scrollToRow(path, position, false);
}

void TableView::deselectRow(const IndexPath &path, bool animated)
{
    // The cell loses its selected look even when the path is not the recorded selection, which is
    // cleared just when it matches.
    if (TableViewCell *cell = cellForRow(path))
        cell->setSelected(false, animated);
    if (m_selected && *m_selected == path)
        m_selected.reset();
}

void TableView::scrollToRow(const IndexPath &path, ScrollPosition position, bool animated)
{
    const QRectF rect = rectForRow(path);
    // A path that does not exist gives a null rect, and the offset then stays as it is.
    if (rect.isNull())
        return;
    // Placed in the part the insets leave clear, so that a row asked for stands above a bar
    // that covers the table's bottom.
    const QRectF clear = unobscuredArea();
    // The row's rect is in content coordinates and the clear area in the table's, so their
    // difference is the offset wanted. With a clear area from 64 to 618, Top brings a row at 500
    // to offset 436.
    qreal y = contentOffset().y();
    switch (position) {
    case ScrollPosition::Top:
        y = rect.top() - clear.top();
        break;
    case ScrollPosition::Middle:
        y = rect.center().y() - clear.center().y();
        break;
    case ScrollPosition::Bottom:
        y = rect.bottom() - clear.bottom();
        break;
    case ScrollPosition::None:
        // Moves no further than needed: at offset 0 with a clear area of 64 to 618, a row at 700
        // to 744 gives offset 126, and a row already inside it does not move.
        if (rect.top() < y + clear.top())
            y = rect.top() - clear.top();
        else if (rect.bottom() > y + clear.bottom())
            y = rect.bottom() - clear.bottom();
        break;
    }
    // Rows near either end cannot always reach the position asked for; the offset stops at the end
    // of the scroll range.
    y = std::clamp(y, minimumOffset().y(), maximumOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

std::optional<IndexPath> TableView::pressableRowAt(const QPointF &point) const
{
    // A row showing its delete button, or any row then, takes the next tap only to put it away.
    if (!m_allowsSelection || m_deleting)
        return std::nullopt;
    return indexPathForRowAt(point + contentOffset());
}

void TableView::showPressed(const IndexPath &path, bool pressed)
{
    if (TableViewCell *cell = cellForRow(path))
        cell->setHighlighted(pressed);
}

void TableView::tapAt(const QPointF &point)
{
    // The row under the finger goes from pressed to chosen without a gap between the looks.
    endPress();
    if (m_deleting) {
        // The first tap only puts away the delete button, as on a phone.
        hideDelete();
        return;
    }
    const std::optional<IndexPath> path = indexPathForRowAt(point + contentOffset());
    if (!path || !m_allowsSelection)
        return;
    TableViewDelegate *delegate = m_delegate.get();
    // Tapping the row already selected skips the deselection but still reports didSelectRow.
    if (m_selected && *m_selected != *path) {
        // Copied because deselectRow resets m_selected and takes its path by reference, and the
        // delegate needs the path afterwards.
        const IndexPath old = *m_selected;
        deselectRow(old, false);
        if (delegate)
            delegate->didDeselectRow(*this, old);
    }
    selectRow(*path, false);
    // Read again, since didDeselectRow may have replaced or cleared the delegate.
    if ((delegate = m_delegate.get()))
        delegate->didSelectRow(*this, *path);
}

void TableView::swipeAt(const QPointF &point, bool left)
{
    const std::optional<IndexPath> path = indexPathForRowAt(point + contentOffset());
    // A swipe to the right, or one that is not on a row, just puts away a delete button that is
    // showing.
    if (!left || !path) {
        hideDelete();
        return;
    }
    TableViewDataSource *source = m_dataSource.get();
    TableViewCell *cell = cellForRow(*path);
    if (!source || !cell || !source->canEditRow(*this, *path))
        return;
    // One row at a time shows the button, so the previous one is put away before m_deleting takes
    // the new path.
    hideDelete();
    TableViewDelegate *delegate = m_delegate.get();
    const QString title = delegate ? delegate->titleForDeleteConfirmation(*this, *path) : QStringLiteral("删除");
    const IndexPath target = *path;
    m_deleting = target;
    cell->showDeleteConfirmation(title, [this, target] {
        // The button and m_deleting are cleared before the source commits, while the path still
        // names the same row. The source is read when the button is pressed, as it may have
        // changed since the swipe.
        hideDelete();
        if (TableViewDataSource *source = m_dataSource.get())
            source->commitDelete(*this, target);
    });
}

void TableView::hideDelete()
{
    if (!m_deleting)
        return;
    // Copied and reset before the cell is told, so code that runs from the cell's change already
    // sees no row deleting. The row may have no visible cell, hence the check.
    const IndexPath path = *m_deleting;
    m_deleting.reset();
    if (TableViewCell *cell = cellForRow(path))
        cell->hideDeleteConfirmation();
}

std::optional<IndexPath> TableView::rowShowingDelete() const
{
    return m_deleting;
}

} // namespace platform
