/*
 * Counts releases that stay near their press and fires on the last one required. A press after too
 * long a pause restarts the count, and a release that strayed clears it.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include <QLineF>

namespace platform {

namespace {
constexpr qreal kTapSlop = 10;
}

TapGestureRecognizer::TapGestureRecognizer(Action action)
    : GestureRecognizer(std::move(action))
{
}

void TapGestureRecognizer::pressed(const QPointF &global, quint64 time)
{
    if (m_count > 0 && time - m_lastRelease > kMultiTapMs)
        m_count = 0;
    GestureRecognizer::pressed(global, time);
    m_failed = false;
}

void TapGestureRecognizer::moved(const QPointF &global, quint64 time)
{
    GestureRecognizer::moved(global, time);
    // Straying is remembered until the next press, so coming back to the start does not rescue the
    // tap.
    if (QLineF(m_start, global).length() > kTapSlop)
        m_failed = true;
}

void TapGestureRecognizer::released(const QPointF &global, quint64 time)
{
    GestureRecognizer::released(global, time);
    if (m_failed || QLineF(m_start, global).length() > kTapSlop) {
        m_count = 0;
        return;
    }
    m_lastRelease = time;
    if (++m_count < m_required)
        return;
    m_count = 0;
    if (askShouldBegin())
        setState(State::Ended);
    setState(State::Possible);
}

} // namespace platform
