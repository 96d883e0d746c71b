/*
 * Judges the whole stroke at its release, from the start point and time to the end.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace platform {

namespace {
constexpr qreal kMinDistance = 50;
constexpr quint64 kMaxMs = 500;
}

SwipeGestureRecognizer::SwipeGestureRecognizer(Direction direction, Action action)
    : GestureRecognizer(std::move(action))
    , m_direction(direction)
{
}

void SwipeGestureRecognizer::released(const QPointF &global, quint64 time)
{
    GestureRecognizer::released(global, time);
    const QPointF delta = global - m_start;
    // A stroke of 80 across may drift less than 40 up or down.
    const bool sideways = std::abs(delta.x()) >= kMinDistance && std::abs(delta.y()) < std::abs(delta.x()) / 2;
    const bool rightWay = m_direction == Direction::Right ? delta.x() > 0 : delta.x() < 0;
    // askShouldBegin() comes last, so it is asked only about strokes that already qualify.
    if (sideways && rightWay && time - m_startTime <= kMaxMs && askShouldBegin())
        setState(State::Ended);
    setState(State::Possible);
}

} // namespace platform
