#pragma once

// The shell's side of AppShell: the main window of the app's delegate, the login screen and
// kept login of LoginViewController, and the screens of the shell and of the areas that the
// layers under it open without naming them.

#include "core/AppShell.h"

class BrightwickShell final : public AppShell {
public:
    // Installs the process's one shell; start-up does this, and so may a test that drives a
    // screen without starting the app.
    static void install();

    platform::Window *mainWindow() const override;
    void forgetKeptLogin() override;
    platform::ViewController *makeLoginScreen() override;
    platform::ViewController *makeScreen(Screen screen) override;
};
