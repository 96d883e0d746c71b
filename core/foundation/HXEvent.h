#pragma once

// One watch of the app's event bus (see ObjectKit.h): the event, the optional sender
// filter, the handler and where it runs.

#include "platform/foundation/NotificationCenter.h"

#include <QPointer>
#include <QString>

#include <functional>

class HXEvent {
public:
    using Handler = std::function<void(const platform::Notification &)>;

    QString eventName;
    // Only posts by this object are delivered; null delivers posts of any sender. Kept both
    // as identity (for unwatching by sender) and as a weak pointer.
    const QObject *watchKey = nullptr;
    QPointer<QObject> watchObject;
    // A method of the watcher, bound to it; empty for a block watch.
    Handler action;
    Handler block;
    bool isMainRun = false;
    // The registration with the default notification centre that stands for this watch.
    quint64 registration = 0;

    // "event : sender : block", or "event : sender : action".
    QString description() const;
};
