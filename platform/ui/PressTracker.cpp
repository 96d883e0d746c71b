#include "platform/ui/PressTracker.h"

#include <QLineF>

namespace platform {

namespace {
// As far as a tap may wander: beyond it the press chooses nothing.
constexpr qreal kPressSlop = 10;
}

PressTracker::PressTracker()
{
    // A tap taken by a view inside the row does not choose the row either.
    setYieldsToRecognizersInside(true);
}

void PressTracker::pressed(const QPointF &global, quint64 time)
{
    GestureRecognizer::pressed(global, time);
    m_down = true;
    if (onPress)
        onPress();
}

void PressTracker::moved(const QPointF &global, quint64 time)
{
    GestureRecognizer::moved(global, time);
    if (QLineF(m_start, global).length() > kPressSlop)
        end();
}

void PressTracker::released(const QPointF &global, quint64 time)
{
    GestureRecognizer::released(global, time);
    end();
}

void PressTracker::reset()
{
    end();
}

void PressTracker::end()
{
    if (!m_down)
        return;
    m_down = false;
    if (onEnd)
        onEnd();
}

} // namespace platform
