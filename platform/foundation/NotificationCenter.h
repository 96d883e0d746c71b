#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

struct Notification {
    QString name;
    QObject *object = nullptr;
    QVariantMap userInfo;
};

enum class Delivery { PostingThread, MainThread };

// Named notifications posted from any thread. An observation is tied to its observer
// QObject: once the observer is destroyed it never runs again, including deliveries
// already queued for the main thread.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    // An empty name observes every name; a non-null sender limits delivery to posts
    // by that object (and to nothing once it is destroyed). Returns the observation id.
    quint64 addObserver(QObject *observer, const QString &name, Handler handler,
                        Delivery delivery = Delivery::MainThread, const QObject *sender = nullptr);
    void removeObserver(QObject *observer);
    void removeObserver(QObject *observer, const QString &name);
    void removeObservation(quint64 id);

    // Posting-thread observers run before this returns. Main-thread observers run before
    // it returns when posted on the main thread, otherwise in a queued call.
    void post(const QString &name, QObject *object = nullptr, const QVariantMap &userInfo = {});

    NotificationCenter() = default;
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

private:
    struct Observation {
        quint64 id = 0;
        QObject *observerKey = nullptr;
        QPointer<QObject> observer;
        QString name;
        std::shared_ptr<Handler> handler;
        Delivery delivery = Delivery::MainThread;
        const QObject *senderKey = nullptr;
        QPointer<QObject> sender;
        QMetaObject::Connection lifetime;

        // An observation without an observer lives until it is removed.
        bool observerAlive() const { return !observerKey || !observer.isNull(); }
    };

    bool matches(const Observation &o, const QString &name, const QObject *object) const;
    bool isLive(quint64 id) const;
    void removeIf(const std::function<bool(const Observation &)> &predicate);

    mutable QMutex m_lock;
    std::vector<Observation> m_observations;
    quint64 m_nextId = 1;
};

} // namespace platform
