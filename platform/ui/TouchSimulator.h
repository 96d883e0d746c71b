#pragma once

#include <QPointF>

namespace platform {

class Button;
class View;

// Drives the phone screen as a finger would, for tests and demos: presses, moves and
// releases go to the phone's top-level window at screen points (in points), so hit testing,
// the implicit grab and the gesture recognisers work as they do for real input. Event
// times advance by the given milliseconds (velocity and swipe speed follow from them).
class TouchSimulator {
public:
    static void press(const QPointF &screenPoint);
    static void move(const QPointF &screenPoint, int ms = 16);
    static void release(const QPointF &screenPoint, int ms = 16);

    static void tap(const QPointF &screenPoint);
    // Taps the centre of the view; false when it is not on screen or what lies there is still
    // moving (TouchShield::holdsPressAt: it would take no tap), so a test may wait for it.
    static bool tap(View *view);
    // Taps the shown button with this title; false when there is none.
    static bool tapButton(const QString &title);
    static bool tapTag(int tag);
    // A straight drag in `steps` moves over `ms` milliseconds.
    static void drag(const QPointF &from, const QPointF &to, int ms = 300, int steps = 10);
    // Press, hold for `seconds` (the event loop runs meanwhile), release.
    static void longPress(const QPointF &screenPoint, double seconds);

    // Screen point of a view's centre.
    static QPointF centerOf(const View *view);

private:
    static void send(int type, const QPointF &screenPoint, int ms);
};

} // namespace platform
