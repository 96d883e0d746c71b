/*
 * Shows a grid while keeping cells only for the items in view. reloadData() asks the data source
 * for counts and the delegate for sizes and lets the flow layout place everything; layoutVisible()
 * then pools the cells that left the screen and fetches those that came in. Scrolling runs only
 * this second step, a new width runs both. Points from taps and presses are in the view's
 * coordinates and are shifted by the content offset before the layout is asked.
 */
#include "platform/ui/CollectionView.h"

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>

namespace platform {

CollectionView::CollectionView(const QRectF &frame, QWidget *parent)
    : ListScrollView(frame, parent)
{
    setBackgroundColor(Qt::white);
    auto *tap = new TapGestureRecognizer([this](GestureRecognizer *g) {
        if (g->state() == GestureRecognizer::State::Ended)
            tapAt(g->locationInView(this));
    });
    tap->setYieldsToRecognizersInside(true);
    addGestureRecognizer(tap);
}

CollectionView::~CollectionView()
{
    m_dataSource = nullptr;
    m_delegate = nullptr;
}

void CollectionView::registerCell(const QString &identifier, CellFactory factory)
{
    m_factories.insert(identifier, std::move(factory));
}

CollectionViewCell *CollectionView::dequeueReusableCell(const QString &identifier, const IndexPath &)
{
    if (auto *cell = static_cast<CollectionViewCell *>(takeReusable(identifier))) {
        cell->prepareForReuse();
        return cell;
    }
    const CellFactory factory = m_factories.value(identifier);
    CollectionViewCell *cell = factory ? factory() : nullptr;
    // A factory that returns null also ends in a plain cell, so the caller gets a cell in every
    // case.
    if (!cell)
        cell = new CollectionViewCell();
    // This is the key under which the cell later goes back to the pool.
    cell->setReuseIdentifier(identifier);
    return cell;
}

void CollectionView::reloadData()
{
    // Every cell is given back, so the layout pass at the end asks the data source anew for each
    // item in view.
    const auto cells = m_visible;
    m_visible.clear();
    for (CollectionViewCell *cell : cells)
        putReusable(cell->reuseIdentifier(), cell);
    for (const QPointer<View> &header : std::as_const(m_headers)) {
        if (header)
            header->deleteLater();
    }
    m_headers.clear();

    CollectionViewDataSource *source = m_dataSource.get();
    const int sections = source ? std::max(0, source->numberOfSections(*this)) : 0;
    std::vector<CollectionViewFlowLayout::SectionInput> inputs;
    inputs.reserve(size_t(sections));
    for (int s = 0; s < sections; ++s) {
        CollectionViewFlowLayout::SectionInput input;
        input.itemCount = std::max(0, source->numberOfItems(*this, s));
        if (CollectionViewDelegate *delegate = m_delegate.get()) {
            input.headerHeight = delegate->heightForHeader(*this, s);
            // Runs inside prepare() below, once per item; an item without a size from the delegate
            // takes the layout's itemSize.
            input.sizeForItem = [this, s](int item) {
                CollectionViewDelegate *d = m_delegate.get();
                const std::optional<QSizeF> size = d ? d->sizeForItem(*this, IndexPath{s, item}) : std::nullopt;
                return size.value_or(m_layout.itemSize);
            };
        }
        inputs.push_back(std::move(input));
    }
    m_layout.prepare(width(), inputs);
    m_loaded = true;
    // The selection is kept by position, not by content. With row 4 chosen, a reload to 5 items
    // keeps it and a reload to 4 drops it; a section that is gone counts 0 items and drops it too.
    if (m_selected && m_selected->row >= numberOfItems(m_selected->section))
        m_selected.reset();
    // While the flag is set, layoutSubviews() and layoutVisible() return early, so a layout pass
    // set off by the new content size does nothing. The width is noted so that later passes do not
    // reload again.
    m_inLayout = true;
    m_laidOutWidth = width();
    setContentSize(QSizeF(width(), m_layout.contentHeight()));
    m_inLayout = false;
    // Has to come before layoutVisible(), which picks the items by the offset.
    keepOffsetWithinContent();
    layoutVisible();
    notifyListeners(ScrollEvent::ContentSizeChanged);
}

void CollectionView::layoutVisible()
{
    if (m_inLayout || !m_loaded)
        return;
    m_inLayout = true;
    const qreal top = contentOffset().y();
    const qreal bottom = top + height();
    const std::vector<IndexPath> items = m_layout.itemsIn(top, bottom);
    // Cells that left are pooled before new ones are requested, so the same pass can use them
    // again. The binary search needs the ascending order in which itemsIn() returns the paths.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (!std::binary_search(items.begin(), items.end(), it.key())) {
            putReusable(it.value()->reuseIdentifier(), it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    for (const IndexPath &path : items) {
        CollectionViewCell *cell = m_visible.value(path);
        if (!cell) {
            CollectionViewDataSource *source = m_dataSource.get();
            cell = source ? source->cellForItem(*this, path) : nullptr;
            // With no data source, or one that returns null, a plain cell stands in, so the lines
            // below can rely on having one.
            if (!cell)
                cell = dequeueReusableCell(QString(), path);
            if (cell->superview() != this)
                addSubview(cell);
            // The choice lives in m_selected, not in the cell, so an item that scrolls away and
            // back looks chosen again whichever cell it gets.
            cell->setSelected(m_selected && *m_selected == path);
            cell->setHidden(false);
            m_visible.insert(path, cell);
        }
        cell->setFrame(m_layout.itemRect(path));
    }
    const std::vector<int> sections = m_layout.sectionsIn(top, bottom);
    for (auto it = m_headers.begin(); it != m_headers.end();) {
        if (!std::binary_search(sections.begin(), sections.end(), it.key())) {
            if (it.value())
                it.value()->deleteLater();
            it = m_headers.erase(it);
        } else {
            ++it;
        }
    }
    for (int section : sections) {
        const QRectF rect = m_layout.headerRect(section);
        // A section is listed while any part of it is in view, so its header may already be off
        // screen. None is made then, but one made earlier stays until the whole section has left.
        if (rect.height() <= 0 || !rect.intersects(QRectF(0, top, width(), height())))
            continue;
        QPointer<View> &header = m_headers[section];
        // Also true when the header was deleted elsewhere or the source returned null before; the
        // source is then asked again on each pass.
        if (!header) {
            CollectionViewDataSource *source = m_dataSource.get();
            header = source ? source->viewForHeader(*this, section) : nullptr;
            if (header)
                addSubview(header);
        }
        if (header)
            header->setFrame(rect);
    }
    m_inLayout = false;
}

void CollectionView::layoutSubviews()
{
    ListScrollView::layoutSubviews();
    if (m_inLayout)
        return;
    if (!m_loaded || width() != m_laidOutWidth) {
        // Lines depend on the width: a new width lays the grid out again.
        if (m_dataSource || m_loaded)
            reloadData();
        return;
    }
    layoutVisible();
}

void CollectionView::scrollEvent(ScrollEvent event)
{
    // The cells are brought up to date first, so a delegate told of the scroll finds those of the
    // new offset.
    if (event == ScrollEvent::DidScroll)
        layoutVisible();
    forwardToDelegate(event, m_delegate.get(), *this);
}

QList<IndexPath> CollectionView::indexPathsForSelectedItems() const
{
    return m_selected ? QList<IndexPath>{*m_selected} : QList<IndexPath>{};
}

void CollectionView::selectItem(const IndexPath &path)
{
    // An unknown path is turned away before the old choice is touched. The delegate is not told of
    // a selection made here; tapAt() does that itself.
    if (path.row < 0 || path.row >= numberOfItems(path.section))
        return;
    if (m_selected && *m_selected != path)
        deselectItem(*m_selected);
    m_selected = path;
    if (CollectionViewCell *cell = cellForItem(path))
        cell->setSelected(true);
}

void CollectionView::deselectItem(const IndexPath &path, bool animated)
{
    if (CollectionViewCell *cell = cellForItem(path))
        cell->setSelected(false, animated);
    if (m_selected && *m_selected == path)
        m_selected.reset();
}

void CollectionView::scrollToItem(const IndexPath &path, bool animated)
{
    // A path outside the layout gives a null rectangle, and the grid stays where it is.
    const QRectF rect = rectForItem(path);
    if (!rect.isNull())
        scrollRectToVisible(rect, animated);
}

std::optional<IndexPath> CollectionView::pressableRowAt(const QPointF &point) const
{
    if (!m_allowsSelection)
        return std::nullopt;
    return indexPathForItemAt(point + contentOffset());
}

void CollectionView::showPressed(const IndexPath &path, bool pressed)
{
    if (CollectionViewCell *cell = cellForItem(path))
        cell->setHighlighted(pressed);
}

void CollectionView::tapAt(const QPointF &point)
{
    // The item under the finger goes from pressed to chosen without a gap between the looks.
    endPress();
    const std::optional<IndexPath> path = indexPathForItemAt(point + contentOffset());
    if (!path || !m_allowsSelection)
        return;
    // Tapping the chosen item again skips this part but still reports didSelectItem().
    if (m_selected && *m_selected != *path) {
        // A copy, because deselectItem() empties m_selected and the delegate still needs the path.
        const IndexPath old = *m_selected;
        deselectItem(old);
        if (CollectionViewDelegate *delegate = m_delegate.get())
            delegate->didDeselectItem(*this, old);
    }
    selectItem(*path);
    if (CollectionViewDelegate *delegate = m_delegate.get())
        delegate->didSelectItem(*this, *path);
}

} // namespace platform
