/*
 * Turns mouse presses into highlight changes and events for the registered actions. A press marks
 * the control as followed, moves only update the highlight, and the release ends the following
 * before it reports an up inside or outside. The following is recorded twice, in the control's own
 * flag and in one shared pointer, so that a container can cancel a press without knowing which
 * control holds it.
 */
#include "platform/ui/Control.h"

#include <QMouseEvent>
#include <QPointer>

namespace platform {

namespace {
// A finger may wander this far outside the control and still count as inside.
constexpr int kTouchSlop = 70;

// One finger, so at most one control follows a press at a time.
QPointer<Control> &controlFollowingPress()
{
    // A QPointer, so it turns null by itself if the control is deleted during its press.
    static QPointer<Control> control;
    return control;
}
} // namespace

Control::Control(QWidget *parent)
    : View(parent)
{
}

Control::Control(const QRectF &frame, QWidget *parent)
    : View(frame, parent)
{
}

void Control::addTarget(Event event, Action action)
{
    if (action)
        m_actions[event].push_back(std::move(action));
}

void Control::removeTargets(Event event)
{
    m_actions.erase(event);
}

void Control::sendActions(Event event)
{
    const auto it = m_actions.find(event);
    if (it == m_actions.end())
        return;
    // An action may delete the control (a screen closing itself); stop when it does.
    QPointer<Control> self(this);
    // Iterates over a copy, because an action may add or remove targets or delete the control that
    // owns the map; such changes count from the next send.
    const auto actions = it->second;
    for (const Action &action : actions) {
        if (!self)
            return;
        action(this);
    }
}

void Control::setEnabled(bool enabled)
{
    m_enabled = enabled;
    stateChanged();
}

void Control::setSelected(bool selected)
{
    m_selected = selected;
    stateChanged();
}

void Control::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    stateChanged();
}

int Control::controlState() const
{
    int s = Normal;
    if (!m_enabled)
        s |= Disabled;
    if (m_selected)
        s |= Selected;
    if (m_highlighted)
        s |= Highlighted;
    // The bits combine: selected and highlighted together give 4 | 1 = 5, while Normal is 0 and
    // can only be tested by equality.
    return s;
}

void Control::beginFollowingPress()
{
    m_tracking = true;
    controlFollowingPress() = this;
}

bool Control::endFollowingPress()
{
    const bool was = m_tracking;
    m_tracking = false;
    // Another control may have begun a press since; its entry must stay.
    if (controlFollowingPress() == this)
        controlFollowingPress() = nullptr;
    return was;
}

void Control::cancelTracking()
{
    if (!endFollowingPress())
        return;
    QPointer<Control> self(this);
    setHighlighted(false);
    pressCancelled();
    if (self)
        sendActions(Event::TouchCancel);
}

void Control::cancelTrackingInside(const QWidget *container)
{
    Control *control = controlFollowingPress();
    if (control && container && container->isAncestorOf(control))
        control->cancelTracking();
}

void Control::mousePressEvent(QMouseEvent *event)
{
    if (!m_enabled || event->button() != Qt::LeftButton) {
        // A disabled control lets the press go to what holds it.
        event->ignore();
        return;
    }
    beginFollowingPress();
    setHighlighted(true);
    event->accept();
    sendActions(Event::TouchDown);
}

void Control::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_tracking)
        return;
    const bool inside = rect().adjusted(-kTouchSlop, -kTouchSlop, kTouchSlop, kTouchSlop).contains(event->position().toPoint());
    if (inside != m_highlighted)
        setHighlighted(inside);
}

void Control::mouseReleaseEvent(QMouseEvent *event)
{
    if (!endFollowingPress())
        return;
    QPointer<Control> self(this);
    setHighlighted(false);
    const bool inside = rect().adjusted(-kTouchSlop, -kTouchSlop, kTouchSlop, kTouchSlop).contains(event->position().toPoint());
    if (inside) {
        // Runs before the TouchUpInside actions, so they see the state it leaves; it may also
        // delete the control, hence the check that follows.
        tapped();
        if (self)
            sendActions(Event::TouchUpInside);
    } else {
        sendActions(Event::TouchUpOutside);
    }
}

} // namespace platform
