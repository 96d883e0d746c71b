/*
 * Scroll callbacks and offset changes become events that reach the subclass first, through
 * scrollEvent(), and then the listeners. Beside that, a press starts a timer, and the row under
 * the finger shows as pressed once it fires, until the press ends or a drag begins. Cells given
 * back are hidden and kept by identifier until they are taken again.
 */
#include "platform/ui/ListScrollView.h"

#include "platform/ui/PressTracker.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace platform {

ListScrollView::ListScrollView(const QRectF &frame, QWidget *parent)
    : ScrollView(frame, parent), m_pressTracker(new PressTracker), m_pressTimer(new QTimer(this))
{
    m_pressTimer->setSingleShot(true);
    m_pressTimer->setInterval(kPressedLookDelayMs);
    connect(m_pressTimer, &QTimer::timeout, this, [this] { showPressAfterRest(); });
    m_pressTracker->onPress = [this] { m_pressTimer->start(); };
    m_pressTracker->onEnd = [this] { endPress(); };
    addGestureRecognizer(m_pressTracker);
    onWillBeginDragging = [this](ScrollView *) {
        // The touch is a scroll now, not a choice.
        endPress();
        notifyListeners(ScrollEvent::WillBeginDragging);
    };
    onDidEndDragging = [this](ScrollView *, bool willDecelerate) {
        // Stored before the event goes out, so whoever handles it reads the value for this drag
        // and not the one before.
        m_willDecelerate = willDecelerate;
        notifyListeners(ScrollEvent::DidEndDragging);
    };
    onDidEndDecelerating = [this](ScrollView *) { notifyListeners(ScrollEvent::DidEndDecelerating); };
}

ListScrollView::~ListScrollView()
{
    // The tracker goes with the widget's children, after this class is gone.
    m_pressTracker->onPress = nullptr;
    m_pressTracker->onEnd = nullptr;
}

void ListScrollView::showPressAfterRest()
{
    const std::optional<IndexPath> path = pressableRowAt(m_pressTracker->locationInView(this));
    // Off any row, or on the row that already shows as pressed, there is nothing to change.
    if (!path || m_pressed == path)
        return;
    endPress();
    m_pressed = path;
    showPressed(*path, true);
}

void ListScrollView::endPress()
{
    m_pressTimer->stop();
    // m_pressed is emptied before showPressed() runs, so a nested call to endPress() finds no row
    // and does not undo the look twice.
    if (const std::optional<IndexPath> path = std::exchange(m_pressed, std::nullopt))
        showPressed(*path, false);
}

void ListScrollView::addScrollListener(QObject *owner, Listener listener)
{
    // An owner may be added more than once; removeScrollListener() drops all its entries together.
    if (owner && listener)
        m_listeners.push_back(Entry{owner, std::move(listener)});
}

void ListScrollView::removeScrollListener(QObject *owner)
{
    // Entries whose owner has been destroyed are swept out here too, whoever asked for the
    // removal.
    std::erase_if(m_listeners, [owner](const Entry &e) { return !e.owner || e.owner == owner; });
}

void ListScrollView::notifyListeners(ScrollEvent event)
{
    scrollEvent(event);
    // A listener may add or remove listeners; walk a copy and skip the ones that are gone.
    const std::vector<Entry> listeners = m_listeners;
    // A listener may delete this list. The local copy keeps the running function alive, and the
    // loop stops before touching a dead object.
    QPointer<ListScrollView> self(this);
    for (const Entry &entry : listeners) {
        if (!self)
            return;
        if (entry.owner)
            entry.listener(event);
    }
}

void ListScrollView::keepOffsetWithinContent()
{
    const QPointF offset = contentOffset();
    const qreal y = std::clamp(offset.y(), minimumOffset().y(), maximumOffset().y());
    // With a maximum of 600, an offset of 900 moves back to 600. An offset already in range is
    // left alone, which avoids a needless scroll event.
    if (!isDragging() && y != offset.y())
        setContentOffset(QPointF(offset.x(), y));
}

void ListScrollView::contentOffsetChanged()
{
    notifyListeners(ScrollEvent::DidScroll);
}

View *ListScrollView::takeReusable(const QString &identifier)
{
    auto it = m_pool.find(identifier);
    while (it != m_pool.end() && !it->isEmpty()) {
        // The cell put back last is taken first. Pointers to cells destroyed meanwhile are null
        // and drop out of the pool on the way.
        QPointer<View> cell = it->takeLast();
        if (cell)
            return cell;
    }
    return nullptr;
}

void ListScrollView::putReusable(const QString &identifier, View *cell)
{
    cell->setHidden(true);
    m_pool[identifier].append(cell);
}

int ListScrollView::reusableCount() const
{
    int count = 0;
    for (const auto &cells : m_pool) {
        for (const QPointer<View> &cell : cells)
            count += cell ? 1 : 0;
    }
    return count;
}

int ListScrollView::cellCount() const
{
    return reusableCount() + visibleCellCount();
}

} // namespace platform
