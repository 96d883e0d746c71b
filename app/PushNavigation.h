#pragma once

// Where a reaction to a push leads: back to the root screen, then to the screen of the
// push's area. The root is held here; nothing in the app stores one, so a reaction only
// closes what watches "NotificationTouchAPNStatusBar" and locks the window for a moment.

#include <QVariantMap>
#include <functional>

namespace platform {
class ViewController;
}

class PushNavigation {
public:
    PushNavigation() = delete;

    // The steps of the navigation are this far apart.
    static constexpr int kStepMs = 620;

    static platform::ViewController *rootViewController();
    static void setRootViewController(platform::ViewController *controller);

    // Returns to the root, then calls `completion` with whether it got there.
    static void gotoRoot(std::function<void(bool)> completion);
    // Types 0 to 2: class notices, teacher comments, safe pick-up.
    static void gotoHomeCommunicateCenter(const QVariantMap &payload);
    // Types 3 and 4: parenting and safety articles.
    static void gotoBabyGrowingHappily(const QVariantMap &payload);

    // Builds the screen that a push of `type` leads to, with the payload; null for a type
    // without a screen of its own.
    static platform::ViewController *screenForPush(qint64 type, const QVariantMap &payload);
};
