# Sourced by the scripts that run the sanitized app or its suites: with no session bus set up,
# point libdbus at an address with nothing behind it, so that it never forks to start a bus
# (under AddressSanitizer the forked child can hang on a sanitizer lock before its exec).
# The address is platform::SessionBus::nowhereAddress(), which the sanitized app sets itself.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && { [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -S "$XDG_RUNTIME_DIR/bus" ]; }; then
  export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bw-no-session-bus
fi
