/*
 * Keeps a locked list of observations and delivers posts to those that match by name and sender. A
 * post copies its targets under the lock, then runs the handlers without it, so a handler may
 * itself post, add or remove. Each target is looked up again by id just before its handler runs,
 * which is how removal takes effect on deliveries already under way.
 */
#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/Dispatch.h"

#include <QMutexLocker>

namespace platform {

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::~NotificationCenter()
{
    // Observers that outlive this centre must not reach it when they go.
    removeIf([](const Observation &) { return true; });
}

quint64 NotificationCenter::addObserver(QObject *observer, const QString &name, Handler handler,
                                        Delivery delivery, const QObject *sender)
{
    // Ids start at 1, so 0 never names an observation.
    if (!handler)
        return 0;
    Observation o;
    o.observerKey = observer;
    o.observer = observer;
    o.name = name;
    o.handler = std::make_shared<Handler>(std::move(handler));
    o.delivery = delivery;
    o.senderKey = sender;
    o.sender = const_cast<QObject *>(sender);

    // Connecting and appending share one lock: if the observer dies in between, its removal waits
    // and then finds the entry.
    QMutexLocker locker(&m_lock);
    o.id = m_nextId++;
    if (observer) {
        // Direct connection: removal happens on the dying object's thread, before any
        // queued delivery for it can be looked up again.
        o.lifetime = QObject::connect(observer, &QObject::destroyed, [this, observer] {
            removeObserver(observer);
        });
    }
    const quint64 id = o.id;
    m_observations.push_back(std::move(o));
    return id;
}

// The predicate runs under the lock and must not call back into the centre. Observations without
// an observer carry an empty connection, for which disconnect just returns false.
void NotificationCenter::removeIf(const std::function<bool(const Observation &)> &predicate)
{
    std::vector<QMetaObject::Connection> dropped;
    {
        QMutexLocker locker(&m_lock);
        auto it = m_observations.begin();
        while (it != m_observations.end()) {
            if (predicate(*it)) {
                dropped.push_back(it->lifetime);
                it = m_observations.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto &connection : dropped)
        QObject::disconnect(connection);
}

void NotificationCenter::removeObserver(QObject *observer)
{
    if (!observer)
        return;
    // Compares the raw key because the QPointer is already null when destroyed is emitted.
    removeIf([observer](const Observation &o) { return o.observerKey == observer; });
}

void NotificationCenter::removeObserver(QObject *observer, const QString &name)
{
    if (!observer)
        return;
    removeIf([observer, &name](const Observation &o) {
        return o.observerKey == observer && o.name == name;
    });
}

void NotificationCenter::removeObservation(quint64 id)
{
    removeIf([id](const Observation &o) { return o.id == id; });
}

// Reads the observation without locking; post calls it with m_lock held.
bool NotificationCenter::matches(const Observation &o, const QString &name, const QObject *object) const
{
    if (!o.name.isEmpty() && o.name != name)
        return false;
    if (o.senderKey) {
        // A filter on a sender that is gone matches nothing, not everything.
        if (o.sender.isNull() || o.senderKey != object)
            return false;
    }
    return o.observerAlive();
}

// Ids are not reused, so a removed observation cannot be mistaken for a newer one.
bool NotificationCenter::isLive(quint64 id) const
{
    QMutexLocker locker(&m_lock);
    for (const auto &o : m_observations) {
        if (o.id == id)
            return o.observerAlive();
    }
    return false;
}

void NotificationCenter::post(const QString &name, QObject *object, const QVariantMap &userInfo)
{
    struct Target {
        quint64 id;
        // Shared ownership keeps a handler alive while it runs, even if it removes its own
        // observation.
        std::shared_ptr<Handler> handler;
        Delivery delivery;
    };
    std::vector<Target> targets;
    {
        QMutexLocker locker(&m_lock);
        for (const auto &o : m_observations) {
            if (matches(o, name, object))
                targets.push_back({o.id, o.handler, o.delivery});
        }
    }
    if (targets.empty())
        return;

    const Notification note{name, object, userInfo};
    const bool onMain = Dispatch::isMainThread();
    for (const auto &t : targets) {
        if (t.delivery == Delivery::PostingThread || onMain) {
            // An earlier handler of this same post may have removed this observation.
            if (isLive(t.id))
                (*t.handler)(note);
            continue;
        }
        // Checks again on the main thread, as the observation may have gone while the call was
        // queued. Without a QCoreApplication, Dispatch::main drops the delivery.
        Dispatch::main([this, id = t.id, handler = t.handler, note] {
            if (isLive(id))
                (*handler)(note);
        });
    }
}

} // namespace platform
