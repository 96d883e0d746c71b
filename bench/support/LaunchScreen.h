#pragma once

// The app's launch inside a benchmark program: runAppLaunchBenchmarks() is the main() of a
// program that launches the app (a fresh sandbox home, nothing leaving the machine, keychain
// items in memory), and launchScreenMs() one launch up to a painted picture of the phone.

#include "app/AppDelegate.h"
#include "bench/support/BenchMain.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/MemoryKeychainBackend.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screenshot.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>

namespace benchsupport {

inline int runAppLaunchBenchmarks(int argc, char **argv)
{
    QTemporaryDir home;
    platform::Sandbox::setHome(home.path());
    platform::Sandbox::ensureLayout();
    qputenv("BRIGHTWICK_FILE_SERVER_PORT", "0");
    // Nothing leaves the machine: the launch screen's fetches wait in the queue.
    platform::Reachability::setOverride(platform::Reachability::Status::NotReachable);
    platform::Keychain::setBackend(std::make_shared<platform::MemoryKeychainBackend>());
    return runWidgetBenchmarks(argc, argv, [] { platform::Application::shared().finishLaunching(); });
}

inline double launchScreenMs()
{
    QElapsedTimer timer;
    timer.start();
    AppDelegate app;
    platform::Application::shared().setDelegate(&app);
    app.didFinishLaunching({});
    benchmark::DoNotOptimize(platform::Screenshot::grabScreen());
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    platform::Application::shared().setDelegate(nullptr);
    return ms;
}

} // namespace benchsupport
