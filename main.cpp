#include "app/AppDelegate.h"
#include "platform/foundation/Allocator.h"
#include "platform/foundation/ProxyEnvironment.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SessionBus.h"
#include "platform/ui/Application.h"
#include "platform/ui/EmojiSlotFont.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TerminationSignals.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

// Tooling for the whole-process start-up benchmark: ends the run once the phone has painted
// its first frame. Leaving the loop in the next turn lets that frame reach the window first.
class ExitAtFirstPaint : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            platform::Dispatch::main([] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char **argv)
{
    // Before any library reads the proxy variables, and before any thread starts.
    platform::ProxyEnvironment::keepLoopbackDirect();
#ifdef BW_SANITIZED_BUILD
    // Started with a display and no session bus, libdbus would fork this process to start a
    // bus; under the sanitizers that fork can hang before its exec and outlive the app. The
    // scripts and the suites stop it from outside; a start by hand has only this.
    platform::SessionBus::preventAutolaunch();
#endif
    platform::Allocator::boundArenas();
    platform::Screen::useDeviceScale();
    QApplication qtApplication(argc, argv);
    // From here a SIGTERM, SIGINT or SIGHUP ends the run as a close of the window does: the
    // event loop below ends and the rest of this function runs.
    platform::TerminationSignals::install();
    // Before any font is resolved (see addFonts).
    platform::EmojiSlotFont::addFonts();
    platform::Sandbox::ensureLayout();
    platform::Screen::main().show();

    AppDelegate delegate;
    auto &application = platform::Application::shared();
    application.setDelegate(&delegate);
    application.finishLaunching();
    application.followSystemState();

    // Installed after launching, so the first paint it sees already holds the launch screen
    // (painting only happens once the event loop runs).
    ExitAtFirstPaint exitAtFirstPaint;
    if (qEnvironmentVariableIntValue("BRIGHTWICK_EXIT_AT_FIRST_PAINT") == 1)
        platform::Screen::main().display()->installEventFilter(&exitAtFirstPaint);

    // For checking a real run: a picture of the phone into BRIGHTWICK_SCREENSHOTS after
    // BRIGHTWICK_SCREENSHOT_AFTER_MS.
    bool timed = false;
    const int shotAfter = qEnvironmentVariableIntValue("BRIGHTWICK_SCREENSHOT_AFTER_MS", &timed);
    if (timed && shotAfter >= 0)
        platform::Dispatch::after(shotAfter, [] { platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("app")); });
    const int result = qtApplication.exec();
    application.terminate();
    return result;
}
