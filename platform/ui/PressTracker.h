#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <functional>

namespace platform {

// Follows one finger from its press to its lift without ever taking the touch from anyone:
// `onPress` at the press, `onEnd` once the finger lifts, strays further than a tap may, or
// loses the touch (to a recogniser of a view inside, a control, a new press). A list shows
// the pressed look of the row under the finger with it.
class PressTracker : public GestureRecognizer {
    Q_OBJECT
public:
    PressTracker();

    std::function<void()> onPress;
    std::function<void()> onEnd;

    // A press on a button in a row is the button's: the row stays as it is.
    bool yieldsToControls() const override { return true; }

    void pressed(const QPointF &global, quint64 time) override;
    void moved(const QPointF &global, quint64 time) override;
    void released(const QPointF &global, quint64 time) override;

protected:
    void reset() override;

private:
    void end();

    bool m_down = false;
};

} // namespace platform
