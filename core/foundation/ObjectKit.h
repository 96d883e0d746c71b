#pragma once

// The app's event bus, as operations every QObject has (see StringKit.h for the kit
// convention). A watcher keeps one watch per event name: watching the same event again
// replaces the earlier watch, unwatching needs only the name. Events are plain notification
// names on the default notification centre, so a watch also sees the same name posted there
// directly. A watch dies with its watcher (it is never delivered to a destroyed object) and
// its sender filter matches nothing once the sender is gone. Watch and unwatch on the
// watcher's thread (the main thread in the app); post from any thread.
//
// The four watch forms differ only in the handler and where it runs, so their names keep
// every label of the operation: ...Action / ...Block run on the posting thread,
// ...MainAction / ...MainBlock on the main thread (before the post returns when posted there).

#include "core/foundation/HXEvent.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

class ObjectKit {
public:
    using Table = QHash<QString, std::shared_ptr<HXEvent>>;

    // The watcher's table, created empty at the first call; it lives as long as the watcher.
    static Table &hxEvents(QObject *observer);

    template <class Observer>
    static void hxWatchObjectEventAction(Observer *observer, QObject *sender, const QString &event,
                                         void (Observer::*action)(const platform::Notification &))
    {
        hxWatchObjectEventHXEvent(observer, sender, event, makeRecord(observer, action, false));
    }
    template <class Observer>
    static void hxWatchObjectEventMainAction(Observer *observer, QObject *sender, const QString &event,
                                             void (Observer::*action)(const platform::Notification &))
    {
        hxWatchObjectEventHXEvent(observer, sender, event, makeRecord(observer, action, true));
    }
    static void hxWatchObjectEventBlock(QObject *observer, QObject *sender, const QString &event,
                                        HXEvent::Handler block);
    static void hxWatchObjectEventMainBlock(QObject *observer, QObject *sender, const QString &event,
                                            HXEvent::Handler block);
    // The common step of the four forms: replaces the watch of `event` with `record`.
    static void hxWatchObjectEventHXEvent(QObject *observer, QObject *sender, const QString &event,
                                          std::shared_ptr<HXEvent> record);

    // Stops the watch of `event`, whatever its sender filter (`object` is not looked at).
    static void hxUnwatchObjectEvent(QObject *observer, QObject *object, const QString &event);
    // Stops every watch whose sender filter is this very object.
    static void hxUnwatchObject(QObject *observer, const QObject *object);
    static void hxUnwatchEvents(QObject *observer);

    // Posts the event with `poster` as sender; posting-thread watches run before it returns.
    static void hxPostEventUserInfo(QObject *poster, const QString &event, const QVariantMap &userInfo = {});

    // The delivery step the notification centre calls for a watch.
    static void hxHandleHXEventBlockCallback(QObject *observer, const platform::Notification &notification);

private:
    template <class Observer>
    static std::shared_ptr<HXEvent> makeRecord(Observer *observer,
                                               void (Observer::*action)(const platform::Notification &),
                                               bool main)
    {
        auto record = std::make_shared<HXEvent>();
        if (action) {
            // The table and the registration both die with the observer, so the bare pointer
            // is never used after it.
            record->action = [observer, action](const platform::Notification &n) { (observer->*action)(n); };
        }
        record->isMainRun = main;
        return record;
    }
    static std::shared_ptr<HXEvent> makeBlockRecord(HXEvent::Handler block, bool main);
    static void removeRegistration(const HXEvent &record);
};
