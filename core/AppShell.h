#pragma once

// What the layers under the shell need of it: the app's main window, forgetting the kept
// login and the login screen after a logout, and the screens a caller may not build itself
// because they belong to the shell or to an area above it. The shell installs its
// implementation at start; without one (a screen tested alone) callers do without.

namespace platform {
class ViewController;
class Window;
} // namespace platform

class AppShell {
public:
    // The screens a lower layer opens but cannot name.
    enum class Screen {
        ClassHub,        // the class hub, which opens every class area
        AlbumPublisher,  // the album's photo publisher
        MomentPublisher, // the moments' video publisher
    };

    virtual ~AppShell() = default;

    // The installed shell, or null.
    static AppShell *current();
    // Replaces the installed shell (null removes it).
    static void install(AppShell *shell);

    // The window the app's screens live in; null before start-up.
    virtual platform::Window *mainWindow() const = 0;
    // Forgets the kept account and password (keychain and defaults).
    virtual void forgetKeptLogin() = 0;
    // A new login screen laid out for this screen; the caller presents it.
    virtual platform::ViewController *makeLoginScreen() = 0;
    // A new screen of that kind; the caller shows it and owns it.
    virtual platform::ViewController *makeScreen(Screen screen) = 0;
};
