#pragma once

// A control that highlights its whole subview tree while a finger is on it.

#include "platform/ui/Control.h"

class UITouchView : public platform::Control {
    Q_OBJECT
public:
    explicit UITouchView(QWidget *parent = nullptr);
    explicit UITouchView(const QRectF &frame, QWidget *parent = nullptr);

    void highlightAll();
    void unhighlightAll();
    // Sets the highlighted state of `view` (when it has one) and of its subviews, depth first.
    static void highlightAll(platform::View *view, bool value);

private:
    void registerTouches();
};
