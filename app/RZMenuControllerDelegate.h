#pragma once

namespace platform {
class ViewController;
}
class RZMenuController;

// Told by the side-menu container before it uncovers a menu.
class RZMenuControllerDelegate {
public:
    virtual ~RZMenuControllerDelegate() = default;
    virtual void menuControllerWillShowViewController(RZMenuController *menu, platform::ViewController *controller) = 0;
};
