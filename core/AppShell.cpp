/*
 * Holds the installed shell as a plain pointer and does not delete a replaced one.
 */
#include "core/AppShell.h"

namespace {
AppShell *gAppShellInstalled = nullptr;
} // namespace

AppShell *AppShell::current()
{
    return gAppShellInstalled;
}

void AppShell::install(AppShell *shell)
{
    gAppShellInstalled = shell;
}
