#pragma once

#include "platform/ui/GestureRecognizer.h"

class QTimer;

namespace platform {

// Recognises a press held still (within 10 pt) for the minimum duration: Began when the
// time is up, Changed on each move after that, Ended on release.
class LongPressGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    explicit LongPressGestureRecognizer(Action action = {});
    void setMinimumPressDuration(double seconds);
    double minimumPressDuration() const { return m_seconds; }
    bool yieldsToControls() const override { return true; }

    void pressed(const QPointF &global, quint64 time) override;
    void moved(const QPointF &global, quint64 time) override;
    void released(const QPointF &global, quint64 time) override;

protected:
    void reset() override;

private:
    double m_seconds = 0.5;
    QTimer *m_timer;
};

} // namespace platform
