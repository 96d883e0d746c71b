#pragma once

// The app started as on a phone, in-process: every server on loopback fakes, a keychain
// that lives for the test (and across in-process restarts), a fresh sandbox and store.

#include "support/FakeServer.h"
#include "support/HeldPort.h"
#include "support/RequestsOver.h"
#include "support/TestSupport.h"

#include "app/AppDelegate.h"
#include "app/CustomTabBarController.h"
#include "app/RootViewController.h"
#include "core/SettingData.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/MemoryKeychainBackend.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/BannerCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"

#include <QByteArray>

#include <memory>

class RoadFixture : public testsupport::SandboxTest {
protected:
    testsupport::FakeServer server;
    // The app's file server's, held for the test so that no other server of a parallel run
    // takes it before the app listens there.
    const testsupport::HeldPort fileServerPort;
    std::unique_ptr<AppDelegate> app;

    void SetUp() override
    {
        SandboxTest::SetUp();
        pointEveryServerAt(server.baseUrl());
        qputenv("BRIGHTWICK_FILE_SERVER_PORT", QByteArray::number(fileServerPort.port()));
        platform::Keychain::setBackend(std::make_shared<platform::MemoryKeychainBackend>());
        platform::UserDefaults::standard().reload();
        platform::Reachability::setOverride(platform::Reachability::Status::ReachableViaWiFi);
        platform::UrlOpener::setRecording(true);
        platform::UrlOpener::clearRecorded();
        platform::BannerCenter::shared().reset();
        SettingData::sharedSettingData().reloadFromFile();
    }

    void TearDown() override
    {
        quit();
        for (platform::AlertView *alert : platform::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        platform::ProgressHUD::dismiss();
        platform::BannerCenter::shared().reset();
        testsupport::spin(std::chrono::milliseconds(50));
        forgetEveryServer();
        qunsetenv("BRIGHTWICK_FILE_SERVER_PORT");
        platform::Reachability::setOverride(std::nullopt);
        platform::UrlOpener::setRecording(false);
        platform::Device::reset();
        platform::Screen::main().setCurrentModeSize(QSize(640, 1136));
        SettingData::sharedSettingData().reloadFromFile();
        SandboxTest::TearDown();
    }

    // Starts the app as the system does; the keychain stays as it is.
    void launch(const QVariantMap &options = {})
    {
        // The application launches once per process; each in-process start after that is
        // the delegate's own launch.
        auto &application = platform::Application::shared();
        application.setDelegate(nullptr);
        application.finishLaunching();
        app = std::make_unique<AppDelegate>();
        application.setDelegate(app.get());
        app->didFinishLaunching(options);
        application.becomeActive();
    }

    // Ends the app in-process: the next launch() is a restart of the same installation.
    void quit()
    {
        if (!app)
            return;
        // Each screen's requests end with the screen.
        app.reset();
        SettingData::sharedSettingData().reloadFromFile();
        testsupport::spin(std::chrono::milliseconds(20));
    }

    CustomTabBarController *waitForShell(std::chrono::milliseconds timeout = std::chrono::milliseconds(8000))
    {
        testsupport::waitFor([this] { return app && app->tabBarViewController(); }, timeout);
        return app ? app->tabBarViewController() : nullptr;
    }

    RootViewController *launchScreen() const
    {
        return app && app->window() ? qobject_cast<RootViewController *>(app->window()->rootViewController()) : nullptr;
    }

public:
    static constexpr const char *kServers[] = {"JSON", "JSON2", "JSON_PLAIN", "SOAP", "SOAP2", "RESOURCE", "SMS", "APPSTORE", "SHARE", "DOWNLOAD"};

    static void pointEveryServerAt(const QString &baseUrl)
    {
        for (const char *name : kServers)
            qputenv((QByteArray("BRIGHTWICK_URL_") + name).constData(), baseUrl.toUtf8());
    }

    static void forgetEveryServer()
    {
        for (const char *name : kServers)
            qunsetenv((QByteArray("BRIGHTWICK_URL_") + name).constData());
    }
};
