#pragma once

#include <QObject>
#include <QPointF>

namespace platform {

// The phone window's touch gate: a press that lands on a view an animation is moving, or on
// a screen a presentation or navigation holds (Animation::touchesHeldAt), is nobody's, and
// so are the moves and the release that follow it. The press is stopped where it enters the
// phone's window, before Qt routes it to a widget and hands the keyboard focus to the box
// under the finger: a text field passing by never takes a caret. Presses elsewhere pass, and
// so does everything once nothing moves.
//
// Animation calls watch() when something starts moving; the gate leaves the application's
// events alone again once nothing moves and no swallowed press is under way.
class TouchShield : public QObject {
    Q_OBJECT
public:
    static void watch();
    // Whether a press at `pos` in the phone's window (points) would be swallowed now.
    static bool holdsPressAt(const QPointF &pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static TouchShield &shared();
    void stopWatchingWhenIdle();

    bool m_installed = false;
    // A press was swallowed: what follows of it goes nowhere either.
    bool m_swallowing = false;
};

} // namespace platform
