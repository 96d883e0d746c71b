#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace platform {

// Stand-in for the push SDK. There is no push service behind it: it keeps the binding of
// device token and account that the app asks for, answers every request on the main
// thread a moment later, and records everything for tests. A request made before start
// fails, as does binding an empty token or account; tests may script other answers.
class PushSdk {
public:
    using Callback = std::function<void()>;

    struct Registration {
        QString account;
        QByteArray token;
    };

    static PushSdk &shared();

    void startApp(const QString &accessId, const QString &accessKey);
    bool isStarted() const;

    void setAccount(const QString &account);
    QString account() const;

    // Binds the token to the current account.
    void registerDevice(const QByteArray &token, Callback success, Callback error);
    // Removes the device's binding.
    void unregisterDevice(Callback success, Callback error);
    // Asks whether the device must register again; the answer is true when it is
    // currently unregistered.
    void initForReregister(std::function<void(bool isUnregistered)> answer);
    // The receive hook for a remote notification.
    void handleReceiveNotification(const QVariantMap &payload);

    // What the app asked for.
    QList<Registration> registrations() const;
    int unregistrationCount() const;
    QList<QVariantMap> receivedNotifications() const;
    bool isRegistered() const;
    Registration binding() const;

    // Tests decide the answer to registrations (true = success); an empty function
    // restores the default rule.
    void setRegistrationResponder(std::function<bool(const Registration &)> responder);
    void reset();

    PushSdk() = default;
    PushSdk(const PushSdk &) = delete;
    PushSdk &operator=(const PushSdk &) = delete;

private:
    static void answer(bool ok, Callback success, Callback error);

    mutable QMutex m_lock;
    bool m_started = false;
    QString m_account;
    bool m_registered = false;
    Registration m_binding;
    QList<Registration> m_registrations;
    int m_unregistrations = 0;
    QList<QVariantMap> m_received;
    std::function<bool(const Registration &)> m_responder;
};

} // namespace platform
