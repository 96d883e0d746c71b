#include "support/PrivateDisplay.h"
#include "support/TestSupport.h"

#include "platform/foundation/SessionBus.h"

namespace testsupport {

PrivateDisplay::PrivateDisplay(const QString &screen)
{
    m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                            QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), screen});
    if (!m_server.waitForStarted(testsupport::scaled(10000))) {
        m_error = QStringLiteral("Xvfb is missing (install xvfb)");
        return;
    }
    QByteArray number;
    while (!number.contains('\n') && m_server.waitForReadyRead(testsupport::scaled(10000)))
        number += m_server.readAllStandardOutput();
    if (number.trimmed().isEmpty()) {
        m_error = QStringLiteral("Xvfb named no display");
        return;
    }
    m_name = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
}

PrivateDisplay::~PrivateDisplay()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    m_server.waitForFinished(testsupport::scaled(5000));
}

QProcessEnvironment PrivateDisplay::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), m_name);
    // With a display and no session bus, libdbus (the web engine's, the X platform's) forks to
    // start one; under AddressSanitizer that child can hang on the sanitizer's lock before it
    // runs anything and outlive the test. An address with nothing behind it stops the start.
    if (env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), platform::SessionBus::nowhereAddress());
    // Under AddressSanitizer: libxkbcommon-x11 copies the server's keymap names with strndup
    // over a length-bounded reply whose text has no terminator, which the interceptor reads as
    // an overflow in the system library at the X connection's start; and the X platform's D-Bus
    // and GL driver keep allocations past exit (the driver unloaded, so no frame names it).
    // Leak checking stays with the offscreen runs; here only the display is new.
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":intercept_strndup=0:detect_leaks=0"));
    return env;
}

} // namespace testsupport
