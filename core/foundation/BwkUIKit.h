#pragma once

// Presentation helpers shared by every screen, the view helpers of the chat cells and the
// upright copy of camera pictures (see StringKit.h for the kit convention).

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace platform {
class BarButtonItem;
class Image;
class View;
class ViewController;
} // namespace platform

class BwkUIKit {
public:
    BwkUIKit() = delete;

    // The per-screen auto-close flag, kept on the controller under this key.
    static const char *const kQXUIKitKeyCanAutoExit;

    // Presents `controller` from `presenter`; once it is up the status bar is hidden or
    // shown as `statusBarHidden` says.
    static void presentViewController(platform::ViewController *presenter, platform::ViewController *controller,
                                      bool animated, bool statusBarHidden);
    // Dismisses what `presenter` presented; afterwards the status bar as `statusBarHidden` says.
    static void dismissViewController(platform::ViewController *presenter, bool animated, bool statusBarHidden);
    // Dismisses what `presenter` presented, animated; afterwards the status bar shows again
    // in the default style.
    static void dismissViewController(platform::ViewController *presenter);
    // Asks the screen that presented `controller` to dismiss it, as dismissViewController.
    static void dismissMe(platform::ViewController *controller);
    // A back button's step: pops `controller` when it was pushed onto a navigation stack,
    // else dismisses it as dismissMe does, so a screen both pushed and presented leaves
    // the way it came.
    static void leave(platform::ViewController *controller);
    // Pushes `controller`, animated, on the navigation stack `from` stands in; without one
    // it is not shown and is deleted.
    static void pushViewController(platform::ViewController *from, platform::ViewController *controller);

    // The screens standing above `controller`: a navigation controller's children with
    // theirs; any other screen's presented screen with its own.
    static QSet<platform::ViewController *> subViewControllers(platform::ViewController *controller);
    // Dismisses every screen presented above `controller` at once, innermost first and
    // without animation; false when it presents nothing.
    static bool dismissAllViewController(platform::ViewController *controller);

    // A 44 x 44 navigation-bar button with the named background image that runs `action`
    // on touch up inside.
    static platform::BarButtonItem *imageBarButton(const QString &imageName, std::function<void()> action);

    static bool canAutoExit(const platform::ViewController *controller);
    static void setAutoExit(platform::ViewController *controller, bool autoExit);

    // The round head-picture style; `number` is not used.
    static void styleImgeIconRoundView(platform::View *view, double number);
    // Every subview, depth first: each followed at once by all of its own descendants.
    static QList<platform::View *> getAllViews(platform::View *view);

    // An upright copy of a picture of any of the eight orientations, of the same size in
    // points; an upright picture comes back unchanged.
    static platform::Image fixOrientation(const platform::Image &image);
};
