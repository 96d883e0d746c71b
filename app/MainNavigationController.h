#pragma once

// The navigation controller that holds the tab shell: the app's title bar, portrait only.

#include "platform/ui/NavigationController.h"

class MainNavigationController : public platform::NavigationController {
    Q_OBJECT
public:
    explicit MainNavigationController(platform::ViewController *root = nullptr, QObject *parent = nullptr);

    int supportedInterfaceOrientations() const override { return platform::OrientationPortrait; }
    bool shouldAutorotate() const override { return false; }

protected:
    void viewDidLoad() override;
};
