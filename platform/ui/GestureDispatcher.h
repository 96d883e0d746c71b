#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <vector>

namespace platform {

class GestureRecognizer;

// Application-wide event filter that hands each press sequence to the recognisers of the
// views under it (the pressed widget and its ancestors), as a phone delivers touches to
// every recogniser along the hit-tested view's chain.
class GestureDispatcher : public QObject {
    Q_OBJECT
public:
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GestureDispatcher() = default;
    std::vector<QPointer<GestureRecognizer>> m_active;
    quint64 m_lastTime = 0;
    int m_lastType = 0;
    QPointF m_lastPos;
};

} // namespace platform
