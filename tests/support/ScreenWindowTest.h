#pragma once

// For app-level screen suites: a key window, animations that finish at once, and the progress
// HUD gone before and after each test, on top of `Base` (the fake servers of RequestFixture
// or the shared devserver).
#include "support/TestSupport.h"
#include "support/UiWitness.h"

#include "platform/ui/Animation.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"

#include <memory>

namespace testsupport {

template <class Base>
class ScreenWindowTest : public Base {
protected:
    std::unique_ptr<platform::Window> window;

    void SetUp() override
    {
        Base::SetUp();
        platform::Animation::setSpeedFactor(0);
        platform::ProgressHUD::dismiss();
        window = std::make_unique<platform::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        platform::ProgressHUD::dismiss();
        window.reset();
        spin();
        platform::Animation::setSpeedFactor(1);
        Base::TearDown();
    }
};

} // namespace testsupport
