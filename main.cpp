#include "app/AppDelegate.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Application.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Screenshot.h"

#include <QApplication>

int main(int argc, char **argv)
{
    platform::Screen::useDeviceScale();
    QApplication qtApplication(argc, argv);
    platform::Sandbox::ensureLayout();
    platform::Screen::main().show();

    AppDelegate delegate;
    auto &application = platform::Application::shared();
    application.setDelegate(&delegate);
    application.finishLaunching();
    application.followSystemState();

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
