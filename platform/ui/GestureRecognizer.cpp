/*
 * Keeps the state of one gesture and tells its actions when that state changes. The base
 * pressed(), moved() and released() only record position and tracking, so moving to another state
 * is left to subclasses through askShouldBegin() and setState(). Disabling the recogniser or
 * detaching it from its view abandons the press under way.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/GestureDispatcher.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

GestureRecognizer::GestureRecognizer(Action action)
{
    // An empty action is dropped here, as setState() calls each one unchecked.
    if (action)
        m_actions.push_back(std::move(action));
    GestureDispatcher::install();
}

GestureRecognizer::~GestureRecognizer()
{
    if (m_view)
        m_view->removeGestureRecognizer(this);
}

View *GestureRecognizer::view() const
{
    return m_view;
}

void GestureRecognizer::addTarget(Action action)
{
    if (action)
        m_actions.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        cancelTracking();
}

QPointF GestureRecognizer::locationInView(const View *view) const
{
    if (view)
        return view->convertPointFromView(m_last, nullptr);
    if (m_view && m_view->window())
        return m_view->window()->convertPointFromView(m_last, nullptr);
    return m_last;
}

void GestureRecognizer::pressed(const QPointF &global, quint64 time)
{
    m_start = m_last = global;
    m_startTime = time;
    m_tracking = true;
    m_state = State::Possible;
    // Cleared on the press, not the release, because the dispatcher reads it just after
    // released().
    m_recognizedThisPress = false;
}

void GestureRecognizer::moved(const QPointF &global, quint64)
{
    m_last = global;
}

void GestureRecognizer::released(const QPointF &global, quint64)
{
    m_last = global;
    m_tracking = false;
}

void GestureRecognizer::cancelTracking()
{
    // Only a gesture already reported as Began or Changed reports Cancelled; one still Possible
    // ends silently.
    const bool wasActive = m_state == State::Began || m_state == State::Changed;
    m_tracking = false;
    if (wasActive)
        setState(State::Cancelled);
    m_state = State::Possible;
    reset();
}

void GestureRecognizer::setState(State state)
{
    m_state = state;
    if (state == State::Possible || state == State::Failed)
        return;
    if (state == State::Began || state == State::Ended)
        m_recognizedThisPress = true;
    // An action may remove the recogniser or its view; hold on while the actions run.
    QPointer<GestureRecognizer> self(this);
    // Iterating over a copy lets an action call addTarget(), or delete this recogniser, without
    // invalidating the loop.
    const auto actions = m_actions;
    for (const Action &action : actions) {
        if (!self)
            return;
        action(this);
    }
}

bool GestureRecognizer::askShouldBegin()
{
    if (m_shouldBegin && !m_shouldBegin(this)) {
        m_state = State::Failed;
        return false;
    }
    return true;
}

void GestureRecognizer::attachToView(View *view)
{
    m_view = view;
    setParent(view);
}

void GestureRecognizer::detachFromView()
{
    // Cancelling comes first so that actions told of Cancelled can still reach view().
    cancelTracking();
    m_view = nullptr;
}

} // namespace platform
