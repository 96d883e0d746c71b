#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QTimer;

namespace platform {

class PressTracker;

// What tables and grids share: a pool of reusable cells by identifier, scroll events
// fanned out to several listeners (the screen's delegate and the pull-to-refresh header
// and footer), since a scroll view has one slot per event, and the pressed look of the row
// a finger rests on.
class ListScrollView : public ScrollView {
    Q_OBJECT
public:
    enum class ScrollEvent { DidScroll, WillBeginDragging, DidEndDragging, DidEndDecelerating, ContentSizeChanged };
    using Listener = std::function<void(ScrollEvent event)>;

    explicit ListScrollView(const QRectF &frame, QWidget *parent = nullptr);
    ~ListScrollView() override;

    // The listener runs until `owner` is destroyed or removeScrollListener(owner).
    void addScrollListener(QObject *owner, Listener listener);
    void removeScrollListener(QObject *owner);

    // Whether the content is still moving after the latest drag ended.
    bool dragEndedWithDeceleration() const { return m_willDecelerate; }

    // Cells waiting for reuse under each identifier (for tests and the benchmark).
    int reusableCount() const;
    // Every cell this view has made room for: visible ones and those in the pool.
    int cellCount() const;

    // How long a finger rests before the row under it shows as pressed: a drag that starts
    // within it flashes no row on its way to scrolling the list.
    static constexpr int kPressedLookDelayMs = 100;
    // The row that shows as pressed now.
    std::optional<IndexPath> pressedRow() const { return m_pressed; }

protected:
    // Hands out a pooled cell of the identifier (shown again, not yet placed) or nullptr.
    View *takeReusable(const QString &identifier);
    void putReusable(const QString &identifier, View *cell);
    void notifyListeners(ScrollEvent event);
    // After a reload: an offset that shorter content leaves past its new end moves back
    // inside, unless a finger holds the content.
    void keepOffsetWithinContent();
    // Passes a scroll event on to a table's or grid's delegate.
    template <typename Delegate, typename Owner>
    void forwardToDelegate(ScrollEvent event, Delegate *delegate, Owner &owner)
    {
        if (!delegate)
            return;
        switch (event) {
        case ScrollEvent::DidScroll:
            delegate->didScroll(owner);
            break;
        case ScrollEvent::WillBeginDragging:
            delegate->willBeginDragging(owner);
            break;
        case ScrollEvent::DidEndDragging:
            delegate->didEndDragging(owner, m_willDecelerate);
            break;
        case ScrollEvent::DidEndDecelerating:
            delegate->didEndDecelerating(owner);
            break;
        case ScrollEvent::ContentSizeChanged:
            break;
        }
    }
    virtual void scrollEvent(ScrollEvent event) {}
    void contentOffsetChanged() override;
    // The number of cells on screen, for cellCount().
    virtual int visibleCellCount() const = 0;
    // The row a press at `point` (the list's own coordinates) may choose, if any.
    virtual std::optional<IndexPath> pressableRowAt(const QPointF &point) const = 0;
    // Shows the row's cell as pressed or not.
    virtual void showPressed(const IndexPath &path, bool pressed) = 0;
    // The press under way leaves its row: it was a tap now handled, or no tap at all.
    void endPress();

private:
    struct Entry {
        QPointer<QObject> owner;
        Listener listener;
    };
    void showPressAfterRest();

    std::vector<Entry> m_listeners;
    PressTracker *m_pressTracker;
    QTimer *m_pressTimer;
    std::optional<IndexPath> m_pressed;
    QHash<QString, QList<QPointer<View>>> m_pool;
    bool m_willDecelerate = false;
};

} // namespace platform
