#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <vector>

namespace platform {

class GestureRecognizer;
class ScrollView;

// Application-wide event filter that hands each press sequence to the recognisers of the
// views under it (the pressed widget and its ancestors), as a phone delivers touches to
// every recogniser along the hit-tested view's chain. A press on gliding content is the
// scroll view's alone (see ScrollView::catchGlide()).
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
    void release(const QPointF &global, quint64 time);

    std::vector<QPointer<GestureRecognizer>> m_active;
    // The scroll view whose glide the press under way stopped; the widgets under the
    // finger see nothing of that press.
    QPointer<ScrollView> m_caught;
    bool m_swallowing = false;
    quint64 m_lastTime = 0;
    int m_lastType = 0;
    QPointF m_lastPos;
};

} // namespace platform
