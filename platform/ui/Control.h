#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <map>
#include <vector>

namespace platform {

// Base of the controls: enabled, selected and highlighted state, and actions per event.
// A control takes its own presses; a tap recogniser on a view above it does not see them.
// A press that the content around the control takes over (a scroll starting under the
// finger) is cancelled: the highlight goes, TouchCancel is sent and the release does nothing.
class Control : public View {
    Q_OBJECT
public:
    enum State { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };
    enum class Event { TouchDown, TouchUpInside, TouchUpOutside, TouchCancel, ValueChanged, EditingDidBegin, EditingChanged, EditingDidEnd, EditingDidEndOnExit };
    using Action = std::function<void(Control *)>;

    explicit Control(QWidget *parent = nullptr);
    explicit Control(const QRectF &frame, QWidget *parent = nullptr);

    void addTarget(Event event, Action action);
    void removeTargets(Event event);
    // Runs the actions of `event` (controls call it; tests may too).
    void sendActions(Event event);

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // The state bits for per-state appearance.
    int controlState() const;

    // Cancels the press of the control that follows one, when it lies inside `container`.
    static void cancelTrackingInside(const QWidget *container);

protected:
    virtual void stateChanged() { update(); }
    // The press turned into a tap inside the control (after TouchUpInside was sent).
    virtual void tapped() {}
    // For controls that follow a press their own way (a slider's thumb, a date wheel): mark
    // the press as followed, so that a scroll of the content around can cancel it.
    void beginFollowingPress();
    // Whether the press was still followed (not cancelled); it no longer is.
    bool endFollowingPress();
    // The press was cancelled: drop what it started (TouchCancel is sent after this).
    virtual void pressCancelled() {}
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void cancelTracking();

    std::map<Event, std::vector<Action>> m_actions;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
};

} // namespace platform
