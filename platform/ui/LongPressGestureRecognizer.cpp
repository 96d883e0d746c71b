/*
 * A single-shot timer started by the press decides: if it fires while the touch is still tracked
 * and Possible, the gesture begins. Straying too far before that stops the timer and fails the
 * gesture, and release brings the state back to Possible for the next press.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include <QLineF>
#include <QTimer>

namespace platform {

namespace {
constexpr qreal kLongPressSlop = 10;
}

LongPressGestureRecognizer::LongPressGestureRecognizer(Action action)
    : GestureRecognizer(std::move(action))
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // askShouldBegin() comes last, so it is asked only when the gesture could really begin.
        if (m_tracking && state() == State::Possible && askShouldBegin())
            setState(State::Began);
    });
}

void LongPressGestureRecognizer::setMinimumPressDuration(double seconds)
{
    m_seconds = qMax(0.0, seconds);
}

void LongPressGestureRecognizer::pressed(const QPointF &global, quint64 time)
{
    GestureRecognizer::pressed(global, time);
    // 0.5 s gives 500 ms; a duration set during a press counts from the next one.
    m_timer->start(int(m_seconds * 1000));
}

void LongPressGestureRecognizer::moved(const QPointF &global, quint64 time)
{
    GestureRecognizer::moved(global, time);
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    } else if (state() == State::Possible && QLineF(m_start, global).length() > kLongPressSlop) {
        // The distance is measured from where the press started, so small jitters don't add up: 6
        // across and 8 down is exactly 10 and still passes.
        m_timer->stop();
        setState(State::Failed);
    }
}

void LongPressGestureRecognizer::released(const QPointF &global, quint64 time)
{
    GestureRecognizer::released(global, time);
    m_timer->stop();
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    setState(State::Possible);
}

void LongPressGestureRecognizer::reset()
{
    m_timer->stop();
}

} // namespace platform
