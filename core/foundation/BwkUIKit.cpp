/*
 * Moves screens in and out of view, walks the trees of screens and subviews, and prepares head
 * pictures and camera images. Presenting and dismissing both hand the platform a completion that
 * sets the status bar. leave() is the way back for both kinds of screen: it pops a pushed one and
 * otherwise falls to dismissMe(), which works through the presenter.
 */
#include "core/foundation/BwkUIKit.h"

#include "core/Palette.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QVariant>

using platform::Application;
using platform::Image;
using platform::View;
using platform::ViewController;

const char *const BwkUIKit::kQXUIKitKeyCanAutoExit = "kQXUIKitKeyCanAutoExit";

namespace {

// What follows a plain dismissal: the status bar back, in the default style.
void restoreStatusBar()
{
    Application::shared().setStatusBarHidden(false, true);
    Application::shared().setStatusBarStyle(platform::StatusBarStyle::Default, false);
}

} // namespace

// With no presenter nothing is shown and `controller` is left alone, unlike pushViewController,
// which deletes a controller it cannot push.
void BwkUIKit::presentViewController(ViewController *presenter, ViewController *controller, bool animated,
                                     bool statusBarHidden)
{
    if (!presenter)
        return;
    // The flag is captured by value because the completion can run after this function has
    // returned.
    presenter->presentViewController(controller, animated,
                                     [statusBarHidden] { Application::shared().setStatusBarHidden(statusBarHidden, false); });
}

void BwkUIKit::dismissViewController(ViewController *presenter, bool animated, bool statusBarHidden)
{
    if (!presenter)
        return;
    presenter->dismissViewController(animated,
                                     [statusBarHidden] { Application::shared().setStatusBarHidden(statusBarHidden, false); });
}

void BwkUIKit::dismissViewController(ViewController *presenter)
{
    if (presenter)
        presenter->dismissViewController(true, restoreStatusBar);
}

void BwkUIKit::dismissMe(ViewController *controller)
{
    if (controller && controller->presentingViewController())
        dismissViewController(controller->presentingViewController());
}

void BwkUIKit::leave(ViewController *controller)
{
    if (!controller)
        return;
    // The root of a stack came with the stack (a presented one, or a tab's).
    platform::NavigationController *nav = controller->navigationController();
    // value(0) yields null for an empty stack instead of failing. With a stack of A and B, leaving
    // B pops it, while leaving A goes on to dismissMe.
    if (nav && nav->viewControllers().value(0) != controller) {
        nav->popViewController(true);
        return;
    }
    dismissMe(controller);
}

platform::BarButtonItem *BwkUIKit::imageBarButton(const QString &imageName, std::function<void()> action)
{
    auto *button = new platform::Button(QRectF(0, 0, 44, 44));
    button->setBackgroundImage(platform::Image::named(imageName));
    button->addTarget(platform::Control::Event::TouchUpInside, [action = std::move(action)](platform::Control *) {
        if (action)
            action();
    });
    return new platform::BarButtonItem(button);
}

// When `from` is null or stands in no navigation stack, `controller` is deleted here, so the
// caller must not touch it after the call.
void BwkUIKit::pushViewController(ViewController *from, ViewController *controller)
{
    if (platform::NavigationController *nav = from ? from->navigationController() : nullptr)
        nav->pushViewController(controller, true);
    else
        delete controller;
}

// `controller` itself is not in the set. For a navigation controller holding A and B, where B
// presents C, the result is A, B and C.
QSet<ViewController *> BwkUIKit::subViewControllers(ViewController *controller)
{
    QSet<ViewController *> result;
    if (!controller)
        return result;
    if (auto *nav = qobject_cast<platform::NavigationController *>(controller)) {
        for (ViewController *child : nav->viewControllers()) {
            result.insert(child);
            result.unite(subViewControllers(child));
        }
        return result;
    }
    if (ViewController *presented = controller->presentedViewController()) {
        result.insert(presented);
        result.unite(subViewControllers(presented));
    }
    return result;
}

bool BwkUIKit::dismissAllViewController(ViewController *controller)
{
    if (!controller || !controller->presentedViewController())
        return false;
    // Guarded pointers, because dismissing a screen may destroy it; its entry then turns null and
    // is passed over below.
    QList<QPointer<ViewController>> chain;
    for (ViewController *c = controller; c; c = c->presentedViewController())
        chain.append(c);
    // For A presenting B presenting C, C has nothing to dismiss, then B dismisses C and A
    // dismisses B.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (*it && (*it)->presentedViewController())
            (*it)->dismissViewController(false, restoreStatusBar);
    }
    return true;
}

bool BwkUIKit::canAutoExit(const ViewController *controller)
{
    const QVariant flag = controller ? controller->property(kQXUIKitKeyCanAutoExit) : QVariant();
    // A screen that was never given the flag counts as able to close by itself.
    return flag.isValid() ? flag.toBool() : true;
}

void BwkUIKit::setAutoExit(ViewController *controller, bool autoExit)
{
    if (controller)
        controller->setProperty(kQXUIKitKeyCanAutoExit, autoExit);
}

void BwkUIKit::styleImgeIconRoundView(View *view, double)
{
    if (!view)
        return;
    view->setCornerRadius(Palette::headCornerRadius());
    view->setClipsToBounds(true);
    view->setBorderWidth(Palette::headBorderWidth());
    view->setBorderColor(Palette::headBorder());
}

// For a view with children A and B, where A holds A1, the order is A, A1, B; the view itself is
// left out.
QList<View *> BwkUIKit::getAllViews(View *view)
{
    QList<View *> result;
    if (!view)
        return result;
    for (View *child : view->subviews()) {
        result.append(child);
        result.append(getAllViews(child));
    }
    return result;
}

Image BwkUIKit::fixOrientation(const Image &image)
{
    if (image.isNull() || image.orientation() == Image::Orientation::Up)
        return image;
    // A new bitmap of the picture's size in points, in the source's pixel format, holding
    // the pixels turned upright.
    const QSizeF points = image.size();
    // One pixel per point: a 200 x 100 pixel picture at scale 2 measures 100 x 50 points and
    // becomes a 100 x 50 bitmap, which the scale of 1.0 below keeps at the same size in points.
    const QSize target(qRound(points.width()), qRound(points.height()));
    QImage upright = image.uprightBitmap();
    if (upright.size() != target)
        upright = upright.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Turning or smooth scaling can change the pixel format, so the source's format is put back
    // last.
    if (upright.format() != image.bitmap().format())
        upright = upright.convertToFormat(image.bitmap().format());
    return Image(upright, 1.0, Image::Orientation::Up);
}
