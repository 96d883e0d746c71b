#pragma once

#include <QString>

namespace platform {

class View;
class Window;

// The layer that alerts and action sheets stand in: each gets a window of the alert
// level, filling the screen and taking every touch, which goes away with it.
class AlertLayer {
public:
    // Puts `content` into a new alert-level window as large as the screen and shows it.
    static Window *open(View *content, const QString &name);
    // Hides the window and deletes it (and the content it holds) once control returns.
    static void close(Window *window);
};

} // namespace platform
