#pragma once

#include <QRectF>
#include <QVariant>

#include <functional>

class QVariantAnimation;
class QWidget;

namespace platform {

class View;

// Property animations in the phone's block style: the changes made to views inside
// `changes` (frame, alpha, scale) move from their current on-screen value to the new one
// over `seconds`; the views' getters answer the new values at once. `completion` runs on
// the main thread when every change has arrived (finished = true) or when a later change of
// the same property cut it short (finished = false). Chained animations start another
// animate() from a completion.
//
// A view that an animation moves takes no touches until it stands, nor do its subviews: the
// finger would press whatever passes under it (a sheet's button sliding up under a tap aimed
// at 取消, a row of content springing back). The phone's touch gate (TouchShield) asks
// touchesHeldAt() at each press. A change of a moving property outside a block, a view that
// goes and a block whose time is up all let the touches in again.
class Animation {
public:
    enum class Curve { EaseInOut, EaseIn, EaseOut, Linear };

    static void animate(double seconds, const std::function<void()> &changes,
                        const std::function<void(bool finished)> &completion = {},
                        Curve curve = Curve::EaseInOut, double delay = 0);

    // Switched off, every change lands at once and completions still run (queued).
    static void setAnimationsEnabled(bool enabled);
    static bool animationsEnabled();
    static void performWithoutAnimation(const std::function<void()> &changes);

    // Tests may shorten every duration by this factor (1 = real time, 0 = instant).
    static void setSpeedFactor(double factor);
    static double speedFactor();

    // Number of animations running now.
    static int runningCount();
    // How long the animation now moving `view` runs in all, its delay included, as its block
    // set it up (at the speed of then); -1 when nothing moves the view, the largest int when it
    // would never end. A test bounds a slide's length by this: a loaded machine stretches the
    // wall clock, never what the app asked for.
    static int plannedMs(const View *view);

    // Inside a block: `container` takes no touches either while a view this block moves is
    // still moving inside it, as a navigation or a presentation keeps its whole screen (the
    // one it covers included) deaf until the new one stands.
    static void holdTouches(View *container);
    // A view moved by an animation of its own (a scroll view's offset sliding to a place)
    // counts as moving until that animation stops.
    static void moveWith(View *view, QVariantAnimation *animation);
    // Inside a block: a value of the view's own that no frame, alpha or scale holds (a scroll
    // view's offset) moves from `from` to `to` with the block's other changes, `show` putting
    // each step on screen, and the view takes no touches meanwhile. Answers false outside a
    // block or with animations off: the caller then puts `to` on screen at once.
    static bool animateValue(View *view, const QVariant &from, const QVariant &to,
                             const std::function<void(const QVariant &)> &show);
    // Stops that value where it stands now: its move recorded in the block under way, or running.
    static void stopValue(View *view);
    // Whether a press on `widget` lands on something moving or held.
    static bool touchesHeldAt(const QWidget *widget);
    // Whether anything takes no touches now.
    static bool holdsTouches();

private:
    friend class View;
    // Own: moved by the view's own animation (moveWith), not by a block. Value: a value of the
    // view's own that a block moves through a setter of the view's (animateValue).
    enum class Property { Frame, Alpha, Scale, Own, Value };
    static bool recording();
    static void record(View *view, Property property, const QVariant &from, const QVariant &to,
                       const std::function<void(const QVariant &)> &show = {});
    static void cancel(View *view, Property property);

    // Sets a property that animations can move: inside an animation block the change is
    // recorded and shown over time; outside one it stops any running animation of the
    // property and shows at once. `value` is the property as set, `shown` as it stands on
    // screen now, `show` puts a value on screen.
    template <class T, class Show>
    static void set(View *view, Property property, T &value, const T &shown, const T &to, const Show &show)
    {
        if (recording() && to != shown) {
            record(view, property, shown, to);
            value = to;
            return;
        }
        cancel(view, property);
        value = to;
        show(to);
    }
};

} // namespace platform
