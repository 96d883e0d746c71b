/*
 * Turns press, move and release events into a drag with a smoothed velocity. The base class is
 * called first on press and move; the slop test uses its m_start, while m_origin serves
 * translation alone.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <QLineF>

namespace platform {

namespace {
constexpr qreal kPanSlop = 10;
}

PanGestureRecognizer::PanGestureRecognizer(Action action)
    : GestureRecognizer(std::move(action))
{
}

void PanGestureRecognizer::pressed(const QPointF &global, quint64 time)
{
    GestureRecognizer::pressed(global, time);
    m_origin = m_prev = global;
    m_prevTime = time;
    m_velocity = {};
}

void PanGestureRecognizer::moved(const QPointF &global, quint64 time)
{
    GestureRecognizer::moved(global, time);
    if (!m_tracking || state() == State::Failed)
        return;
    // Events with the same time stamp are skipped to avoid dividing by zero; m_prev stays put, so
    // the next sample covers their distance too. A move of 5 points in 10 ms gives 500 points per
    // second.
    if (time > m_prevTime) {
        const qreal seconds = (time - m_prevTime) / 1000.0;
        const QPointF instant = (global - m_prev) / seconds;
        // Smooth over the latest moves so a single jittery event does not rule.
        m_velocity = m_velocity.isNull() ? instant : m_velocity * 0.3 + instant * 0.7;
        m_prev = global;
        m_prevTime = time;
    }
    if (state() == State::Possible) {
        // Exactly 10 points is not yet a drag.
        if (QLineF(m_start, global).length() <= kPanSlop)
            return;
        // A refusal leaves the state Possible, so the next move asks again.
        if (!askShouldBegin())
            return;
        setState(State::Began);
        return;
    }
    setState(State::Changed);
}

void PanGestureRecognizer::released(const QPointF &global, quint64 time)
{
    // A final position not yet seen is handled as a move first, so it counts towards translation
    // and may even begin the drag.
    if (global != m_last)
        moved(global, time);
    // A finger that stopped before lifting leaves no speed behind.
    if (time > m_prevTime + 100)
        m_velocity = {};
    GestureRecognizer::released(global, time);
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    setState(State::Possible);
}

} // namespace platform
