/*
 * Takes the app back to its root screen in reaction to a push, then builds the screen for the push
 * type. Both entry points read "Type" from the payload and share one delayed path, in which
 * gotoRoot closes what is open and tells its completion whether it went ahead. The root is one
 * weak pointer shared by these calls, so it can be unset or already destroyed, and the steps that
 * use it check for null.
 */
#include "app/PushNavigation.h"

#include "app/UILockView.h"
#include "comments/TeacherCommentViewController.h"
#include "core/foundation/BwkUIKit.h"
#include "core/foundation/CommonKit.h"
#include "info/ParentingCollectionViewController.h"
#include "info/SafePickViewController.h"
#include "pickup/SafePickUpViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace {

QPointer<platform::ViewController> &rootHolder()
{
    // QPointer turns null when the controller is destroyed, and it does not own the controller.
    static QPointer<platform::ViewController> root;
    return root;
}

platform::NavigationController *navigationOf(platform::ViewController *root)
{
    if (!root)
        return nullptr;
    // The root may itself be the navigation controller; otherwise the one that contains it is
    // used.
    if (auto *navigation = qobject_cast<platform::NavigationController *>(root))
        return navigation;
    return root->navigationController();
}

void popOne(platform::ViewController *root)
{
    if (auto *navigation = navigationOf(root))
        navigation->popViewController(true);
}

// One step later, back to the root; once there, the push's screen is built and let go
// without being shown: a push reaction opens nothing (a type without a screen builds none).
void gotoAreaOfPush(qint64 type, const QVariantMap &payload)
{
    // This wait adds to those in gotoRoot: completion comes 1240 ms after the call, or 1860 ms if
    // something had to be dismissed.
    platform::Dispatch::after(PushNavigation::kStepMs, [type, payload]() {
        PushNavigation::gotoRoot([type, payload](bool arrived) {
            if (arrived)
                delete PushNavigation::screenForPush(type, payload);
        });
    });
}

} // namespace

platform::ViewController *PushNavigation::rootViewController()
{
    return rootHolder().data();
}

void PushNavigation::setRootViewController(platform::ViewController *controller)
{
    rootHolder() = controller;
}

void PushNavigation::gotoRoot(std::function<void(bool)> completion)
{
    QPointer<platform::ViewController> root = rootViewController();
    if (root) {
        // The whole list is checked before anything is locked or closed, so one screen that
        // refuses to exit leaves everything as it was.
        for (platform::ViewController *controller : BwkUIKit::subViewControllers(root)) {
            if (!BwkUIKit::canAutoExit(controller)) {
                completion(false);
                return;
            }
        }
    }
    UILockView::shared().lockWholeViewWithColor(QColor(0, 0, 0, 0));
    // The completion runs before the unlock, so the window stays locked while it works.
    auto finish = [completion]() {
        completion(true);
        UILockView::shared().unlockWholeView();
    };
    // After a dismissal the pop waits one step; without one it starts at once. The root is checked
    // again when the pop runs.
    if (root && BwkUIKit::dismissAllViewController(root)) {
        platform::Dispatch::after(kStepMs, [root, finish]() {
            popOne(root);
            platform::Dispatch::after(kStepMs, finish);
        });
        return;
    }
    popOne(root);
    platform::Dispatch::after(kStepMs, finish);
}

platform::ViewController *PushNavigation::screenForPush(qint64 type, const QVariantMap &payload)
{
    switch (type) {
    case 0:
        return nullptr;
    case 1: {
        auto *screen = new TeacherCommentViewController;
        screen->setFromHomePage(false);
        screen->setPushDict(payload);
        return screen;
    }
    case 3:
    case 4: {
        // The cast gives both branches of the conditional one common pointer type.
        ArticleListViewController *screen = type == 3 ? static_cast<ArticleListViewController *>(new ParentingCollectionViewController)
                                                      : new SafePickViewController;
        screen->setFromHomepage(false);
        screen->setPushDict(payload);
        return screen;
    }
    // Type 2 lands here, and so does any number not listed above, such as 7.
    default: {
        auto *screen = new SafePickUpViewController;
        screen->setPushDict(payload);
        return screen;
    }
    }
}

void PushNavigation::gotoHomeCommunicateCenter(const QVariantMap &payload)
{
    gotoAreaOfPush(CommonKit::toIntegerWithJsonValue(payload.value(QStringLiteral("Type"))), payload);
}

void PushNavigation::gotoBabyGrowingHappily(const QVariantMap &payload)
{
    const qint64 type = CommonKit::toIntegerWithJsonValue(payload.value(QStringLiteral("Type")));
    if (type == 3 || type == 4)
        gotoAreaOfPush(type, payload);
}
