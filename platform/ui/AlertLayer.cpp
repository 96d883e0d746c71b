/*
 * Gives content a window of its own, sized and filled before it is shown. Closing hides it at once
 * but defers deletion, so code still running inside the content can finish.
 */
#include "platform/ui/AlertLayer.h"

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {

Window *AlertLayer::open(View *content, const QString &name)
{
    auto *window = new Window();
    window->setWindowLevel(WindowLevel::Alert);
    window->setObjectName(name);
    content->setFrame(window->bounds());
    window->addSubview(content);
    window->makeKeyAndVisible();
    return window;
}

void AlertLayer::close(Window *window)
{
    if (!window)
        return;
    window->setVisible(false);
    window->deleteLater();
}

} // namespace platform
