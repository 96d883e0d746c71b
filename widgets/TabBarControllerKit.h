#pragma once

namespace platform {
class TabBarController;
}

// Slides a tab bar controller's bar out of the screen and back, stretching the selected
// screen's area to follow it.
class TabBarControllerKit {
public:
    TabBarControllerKit() = delete;

    // Whether the bar's top edge lies at or below the bottom of the controller's view.
    static bool isTabBarHidden(platform::TabBarController *controller);
    // Always slides over 0.35 s; `animated` is accepted for callers and not consulted.
    static void setTabBarHidden(platform::TabBarController *controller, bool hidden, bool animated);
    static void setTabBarHidden(platform::TabBarController *controller, bool hidden);
    // Reads the frames and changes nothing.
    static void setTabBarFrame(platform::TabBarController *controller);
};
