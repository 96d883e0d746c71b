/*
 * Keeps a table from event name to watch record for each watching QObject, and pairs each record
 * with an observation on the default notification centre. Watching registers a lambda and stores
 * the record; a posted event returns through that lambda to the callback, which looks the record
 * up by name and runs its action or block. Table and centre have to change together, so the
 * unwatch functions drop the registration along with the entry. The table has no lock.
 */
#include "core/foundation/ObjectKit.h"

#include <QPointer>

namespace {

const char kHXEventsKey[] = "kHXEventsKey";

// Holds a watcher's table as its child, so the table goes when the watcher goes.
class HXEventTableHolder : public QObject {
public:
    explicit HXEventTableHolder(QObject *owner) : QObject(owner) { setObjectName(QLatin1String(kHXEventsKey)); }
    ObjectKit::Table table;
};

// Searches the watcher's direct children by object name and then confirms the type, since another
// child could carry the same name. The holder class has no Q_OBJECT macro, so dynamic_cast does
// the check instead of qobject_cast. Null means no table has been created yet.
HXEventTableHolder *findHolder(QObject *observer)
{
    for (QObject *child : observer->children()) {
        if (child->objectName() == QLatin1String(kHXEventsKey)) {
            if (auto *holder = dynamic_cast<HXEventTableHolder *>(child))
                return holder;
        }
    }
    return nullptr;
}

} // namespace

ObjectKit::Table &ObjectKit::hxEvents(QObject *observer)
{
    HXEventTableHolder *holder = findHolder(observer);
    if (!holder)
        holder = new HXEventTableHolder(observer);
    return holder->table;
}

std::shared_ptr<HXEvent> ObjectKit::makeBlockRecord(HXEvent::Handler block, bool main)
{
    auto record = std::make_shared<HXEvent>();
    record->block = std::move(block);
    record->isMainRun = main;
    return record;
}

void ObjectKit::hxWatchObjectEventBlock(QObject *observer, QObject *sender, const QString &event, HXEvent::Handler block)
{
    hxWatchObjectEventHXEvent(observer, sender, event, makeBlockRecord(std::move(block), false));
}

void ObjectKit::hxWatchObjectEventMainBlock(QObject *observer, QObject *sender, const QString &event,
                                            HXEvent::Handler block)
{
    hxWatchObjectEventHXEvent(observer, sender, event, makeBlockRecord(std::move(block), true));
}

void ObjectKit::removeRegistration(const HXEvent &record)
{
    if (record.registration)
        platform::NotificationCenter::defaultCenter().removeObservation(record.registration);
}

void ObjectKit::hxWatchObjectEventHXEvent(QObject *observer, QObject *sender, const QString &event,
                                          std::shared_ptr<HXEvent> record)
{
    if (!observer || !record)
        return;
    // The earlier observation has to go before the entry is replaced. Left registered, its lambda
    // would find the new record under the same name, and one post could run the new handler twice.
    Table &table = hxEvents(observer);
    if (const auto earlier = table.value(event))
        removeRegistration(*earlier);

    record->eventName = event;
    // hxUnwatchObject later compares this pointer to find the watches of one sender.
    record->watchKey = sender;
    record->watchObject = sender;
    const platform::Delivery delivery = record->isMainRun ? platform::Delivery::MainThread
                                                          : platform::Delivery::PostingThread;
    // The lambda captures the observer and not the record, so a delivery uses whatever record the
    // table holds at that moment.
    record->registration = platform::NotificationCenter::defaultCenter().addObserver(
        observer, event,
        [observer](const platform::Notification &notification) { hxHandleHXEventBlockCallback(observer, notification); },
        delivery, sender);
    table.insert(event, std::move(record));
}

void ObjectKit::hxUnwatchObjectEvent(QObject *observer, QObject *, const QString &event)
{
    if (!observer)
        return;
    Table &table = hxEvents(observer);
    // take gives a null pointer for an unknown event, so unwatching twice does nothing.
    if (const auto record = table.take(event))
        removeRegistration(*record);
}

void ObjectKit::hxUnwatchObject(QObject *observer, const QObject *object)
{
    if (!observer)
        return;
    Table &table = hxEvents(observer);
    for (auto it = table.begin(); it != table.end();) {
        // A null object matches the watches that were made without a sender.
        if ((*it)->watchKey == object) {
            removeRegistration(**it);
            // erase returns the next entry, so the iterator is advanced by hand only when nothing
            // was removed.
            it = table.erase(it);
        } else {
            ++it;
        }
    }
}

void ObjectKit::hxUnwatchEvents(QObject *observer)
{
    if (!observer)
        return;
    Table &table = hxEvents(observer);
    for (const auto &record : std::as_const(table))
        removeRegistration(*record);
    table.clear();
}

void ObjectKit::hxPostEventUserInfo(QObject *poster, const QString &event, const QVariantMap &userInfo)
{
    platform::NotificationCenter::defaultCenter().post(event, poster, userInfo);
}

void ObjectKit::hxHandleHXEventBlockCallback(QObject *observer, const platform::Notification &notification)
{
    // Uses findHolder rather than hxEvents, so a delivery does not create a table for an observer
    // that has none.
    HXEventTableHolder *holder = observer ? findHolder(observer) : nullptr;
    if (!holder)
        return;
    // Held for the call: the handler may unwatch or rewatch and drop the table's entry.
    const std::shared_ptr<HXEvent> record = holder->table.value(notification.name);
    if (!record)
        return;
    // An action wins when a record has both handlers; with neither, the event is dropped.
    if (record->action)
        record->action(notification);
    else if (record->block)
        record->block(notification);
}
