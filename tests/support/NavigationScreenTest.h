#pragma once

// For app-level screen suites: a key window whose root is a navigation controller over an
// empty home screen, animations that finish at once, web views on the recording backend
// (unless a fixture sets `recordingWeb` false in its constructor to use the real engine),
// and the progress HUD gone after each test. `Base` gives the sandbox home (SandboxTest) or
// the shared devserver (SharedDevServerTest).
#include "support/TestSupport.h"
#include "support/UiWitness.h"

#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RecordingWebBackend.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include <memory>

namespace testsupport {

template <class Base = SandboxTest>
class NavigationScreenTest : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        platform::Animation::setSpeedFactor(0);
        if (recordingWeb)
            platform::WebView::setBackendFactory([] { return new platform::RecordingWebBackend(); });
        home = new platform::ViewController();
        navigation = new platform::NavigationController(home);
        window = std::make_unique<platform::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        spin();
        platform::ProgressHUD::dismiss();
        if (recordingWeb)
            platform::WebView::setBackendFactory({});
        platform::Animation::setSpeedFactor(1);
        Base::TearDown();
    }
    // Pushes the screen without animation and lets it load.
    template <class Screen>
    Screen *push(Screen *screen)
    {
        navigation->pushViewController(screen, false);
        spin();
        return screen;
    }

    bool recordingWeb = true;
    std::unique_ptr<platform::Window> window;
    platform::ViewController *home = nullptr;
    platform::NavigationController *navigation = nullptr;
};

} // namespace testsupport
