// The suites that link the whole app run with the shell installed, as the app runs from its
// start: screens of the lower layers reach the login screen, the class hub and the
// publishers through it.
#include "app/BrightwickShell.h"

#include <gtest/gtest.h>

namespace {

class ShellEnvironment : public testing::Environment {
public:
    void SetUp() override { BrightwickShell::install(); }
};

[[maybe_unused]] testing::Environment *const kShellEnvironmentInstalled =
    testing::AddGlobalTestEnvironment(new ShellEnvironment);

} // namespace
