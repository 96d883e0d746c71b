/*
 * Looks for a session bus through the address variable or the socket in the runtime folder, and
 * when neither exists exports a dead address so D-Bus clients do not launch one.
 */
#include "platform/foundation/SessionBus.h"

#include <QFileInfo>

namespace platform {

QString SessionBus::nowhereAddress()
{
    return QStringLiteral("unix:path=/nonexistent/bw-no-session-bus");
}

bool SessionBus::isSetUp()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

void SessionBus::preventAutolaunch()
{
    if (!isSetUp())
        qputenv("DBUS_SESSION_BUS_ADDRESS", nowhereAddress().toUtf8());
}

} // namespace platform
