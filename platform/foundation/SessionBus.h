#pragma once

#include <QString>

namespace platform {

// The D-Bus session bus as libdbus finds it: DBUS_SESSION_BUS_ADDRESS, else the user's bus in
// XDG_RUNTIME_DIR, else, with an X display about, a bus it starts itself ("autolaunch"), by a
// fork of this process that then runs dbus-launch. Under the sanitizers that fork can hang on
// a sanitizer lock held by another thread at the fork, before it gets to run anything, and
// outlive the app.
class SessionBus {
public:
    // A bus address with nothing behind it: connecting fails at once, and nothing is started.
    static QString nowhereAddress();
    // Whether a bus is set up for this process without starting one.
    static bool isSetUp();
    // Points DBUS_SESSION_BUS_ADDRESS at nowhereAddress() when no bus is set up, so that no bus
    // is started, by this process or by a program it starts; a bus that is set up is kept.
    // Must come before anything opens the bus (the X platform, the web engine, the keychain).
    static void preventAutolaunch();
};

} // namespace platform
