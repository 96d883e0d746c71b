#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Recognises a tap: press and release within 10 pt, the required number of times, each
// within 350 ms of the last.
class TapGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    // The most time between a release and the next press of one multiple tap (ms).
    static constexpr quint64 kMultiTapMs = 350;

    explicit TapGestureRecognizer(Action action = {});
    void setNumberOfTapsRequired(int taps) { m_required = qMax(1, taps); }
    int numberOfTapsRequired() const { return m_required; }
    bool yieldsToControls() const override { return true; }
    // Event times (ms) of the latest tap's press and release.
    quint64 pressTime() const { return m_startTime; }
    quint64 releaseTime() const { return m_lastRelease; }

    void pressed(const QPointF &global, quint64 time) override;
    void moved(const QPointF &global, quint64 time) override;
    void released(const QPointF &global, quint64 time) override;

private:
    int m_required = 1;
    int m_count = 0;
    quint64 m_lastRelease = 0;
    bool m_failed = false;
};

} // namespace platform
