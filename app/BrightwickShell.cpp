/*
 * Answers the lower layers' requests for the main window, the login screen and other screens with
 * the app's concrete classes, and blanks the kept login.
 */
#include "app/BrightwickShell.h"

#include "album/BabyPhotoPublishViewController.h"
#include "app/AppDelegate.h"
#include "app/BrightwickClassRoomViewController.h"
#include "app/LoginViewController.h"
#include "moments/HappyTimePublishViewController.h"
#include "platform/foundation/UserDefaults.h"

void BrightwickShell::install()
{
    // Created on the first call and kept until the process exits, so the pointer handed over stays
    // valid and repeated calls install the same object.
    static BrightwickShell shell;
    AppShell::install(&shell);
}

platform::Window *BrightwickShell::mainWindow() const
{
    AppDelegate *app = AppDelegate::shared();
    return app ? app->window() : nullptr;
}

void BrightwickShell::forgetKeptLogin()
{
    LoginViewController::keepLogin(QString(), QString());
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    for (const QString &key : {LoginViewController::kUsernameDefaultsKey, LoginViewController::kPasswordDefaultsKey})
        defaults.setValue(key, QString());
}

platform::ViewController *BrightwickShell::makeLoginScreen()
{
    return new LoginViewController(LoginViewController::layoutNameForScreen());
}

platform::ViewController *BrightwickShell::makeScreen(Screen screen)
{
    // Each call makes a new, parentless screen; a value outside the enumerators gives null.
    switch (screen) {
    case Screen::ClassHub: return new BrightwickClassRoomViewController;
    case Screen::AlbumPublisher: return new BabyPhotoPublishViewController;
    case Screen::MomentPublisher: return new HappyTimePublishViewController;
    }
    return nullptr;
}
