#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Recognises a drag once the finger has moved 10 pt: Began, Changed per move, Ended on
// release. Translation is measured from the press (or from the last setTranslation()),
// velocity in points per second over the latest moves.
class PanGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    explicit PanGestureRecognizer(Action action = {});

    QPointF translation() const { return m_last - m_origin; }
    void setTranslation(const QPointF &translation) { m_origin = m_last - translation; }
    QPointF velocity() const { return m_velocity; }

    void pressed(const QPointF &global, quint64 time) override;
    void moved(const QPointF &global, quint64 time) override;
    void released(const QPointF &global, quint64 time) override;

private:
    QPointF m_origin;
    QPointF m_velocity;
    QPointF m_prev;
    quint64 m_prevTime = 0;
};

} // namespace platform
