#pragma once

#include <QEvent>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <vector>

class QMouseEvent;
class QWindow;

namespace platform {

class GestureRecognizer;
class ScrollView;

// Application-wide event filter that hands each press sequence to the recognisers of the
// views under it (the pressed widget and its ancestors), as a phone delivers touches to
// every recogniser along the hit-tested view's chain. A press on gliding content is the
// scroll view's alone (see ScrollView::catchGlide()). A press belongs to the views whose whole
// point it lies in, at any fraction of a point, and counts once however Qt hands it on.
class GestureDispatcher : public QObject {
    Q_OBJECT
public:
    static void install();
    // Event time (ms) of the latest press, move or release handed out; 0 before the first.
    static quint64 latestEventTime();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GestureDispatcher() = default;
    static GestureDispatcher *&instance();
    bool catchGlideUnder(QWidget *widget, const QPointF &global, quint64 time);
    // The pointer as the phone's window got it, before Qt hands it to widgets.
    bool windowPointer(QWindow *window, QMouseEvent *mouse);
    bool sameDeliveryAsLast(QEvent::Type type, QWidget *widget, const QPointF &global, quint64 time) const;
    void release(const QPointF &global, quint64 time);

    std::vector<QPointer<GestureRecognizer>> m_active;
    // The scroll view whose glide the press under way stopped; the widgets under the
    // finger see nothing of that press.
    QPointer<ScrollView> m_caught;
    bool m_swallowing = false;
    quint64 m_lastTime = 0;
    int m_lastType = 0;
    QPointF m_lastPos;
    QPointer<QWidget> m_lastReceiver;
    // The latest pointer event of the phone's window, at the place it really has.
    int m_windowType = 0;
    quint64 m_windowTime = 0;
    QPointF m_windowPos;
    bool m_resending = false;
};

} // namespace platform
