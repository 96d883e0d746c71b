#pragma once

// For suites that link the UI platform (all but the foundation, net and httpserver ones).
#include "support/TestSupport.h"
#include "support/UiWitness.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Window.h"

#include <memory>

namespace testsupport {

// A white main window, key and visible, with animations that finish at once. A fixture
// puts its own clean-up (dismissing pop-ups, ...) before calling TearDown; the window goes
// after it, and events left over from the test run before and after that.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Animation::setSpeedFactor(0);
        window = std::make_unique<platform::Window>();
        window->setBackgroundColor(Qt::white);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        spin();
        window.reset();
        spin();
        platform::Animation::setSpeedFactor(1);
    }

    std::unique_ptr<platform::Window> window;
};

} // namespace testsupport
