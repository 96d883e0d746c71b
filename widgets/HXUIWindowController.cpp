/*
 * Answers the system's status bar and orientation questions for an overlay: the bar's style and
 * visibility are read from the application at each call, the orientation from
 * statusBarOrientation().
 */
#include "widgets/HXUIWindowController.h"

HXUIWindowController::HXUIWindowController(QObject *parent)
    : ViewController(parent)
{
}

platform::StatusBarStyle HXUIWindowController::preferredStatusBarStyle() const
{
    return platform::Application::shared().statusBarStyle();
}

bool HXUIWindowController::prefersStatusBarHidden() const
{
    return platform::Application::shared().isStatusBarHidden();
}

int HXUIWindowController::supportedInterfaceOrientations() const
{
    // With statusBarOrientation() fixed at Portrait this is OrientationPortrait alone, so the
    // overlay stays upright although shouldAutorotate() returns true.
    return orientationMask(statusBarOrientation());
}

InterfaceOrientation HXUIWindowController::preferredInterfaceOrientationForPresentation() const
{
    return statusBarOrientation();
}

int HXUIWindowController::orientationMask(InterfaceOrientation orientation)
{
    switch (orientation) {
    case InterfaceOrientation::Portrait:
        return platform::OrientationPortrait;
    case InterfaceOrientation::PortraitUpsideDown:
        return platform::OrientationPortraitUpsideDown;
    case InterfaceOrientation::LandscapeRight:
        return platform::OrientationLandscapeRight;
    case InterfaceOrientation::LandscapeLeft:
        return platform::OrientationLandscapeLeft;
    // Unknown lands here, as does a value cast from outside the enum.
    default:
        return platform::OrientationAll;
    }
}
