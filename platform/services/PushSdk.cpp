/*
 * Keeps the state of push registration in memory behind one mutex and reports the result of each
 * request through Dispatch::main. Registering takes the account set earlier together with the
 * given token, logs the attempt, decides on success and only then changes the binding. The getters
 * return copies, so callers never hold a reference into the guarded state.
 */
#include "platform/services/PushSdk.h"

#include "platform/foundation/Dispatch.h"

#include "platform/foundation/Guarded.h"

#include <QMutexLocker>

namespace platform {

PushSdk &PushSdk::shared()
{
    // Created on first use; C++ makes the initialisation of a function-local static thread-safe.
    static PushSdk instance;
    return instance;
}

void PushSdk::startApp(const QString &accessId, const QString &accessKey)
{
    QMutexLocker locker(&m_lock);
    // The id and key only prove the app to the service; neither is kept here.
    m_started = !accessId.isEmpty() && !accessKey.isEmpty();
}

bool PushSdk::isStarted() const { return guardedCopy(m_lock, m_started); }

void PushSdk::setAccount(const QString &account)
{
    QMutexLocker locker(&m_lock);
    m_account = account;
}

QString PushSdk::account() const { return guardedCopy(m_lock, m_account); }

void PushSdk::answer(bool ok, Callback success, Callback error)
{
    // The callbacks are moved into the task, so they outlive the caller's frame. Exactly one of
    // them is chosen, and an empty one is skipped.
    Dispatch::main([ok, success = std::move(success), error = std::move(error)] {
        if (ok && success)
            success();
        else if (!ok && error)
            error();
    });
}

void PushSdk::registerDevice(const QByteArray &token, Callback success, Callback error)
{
    Registration registration;
    std::function<bool(const Registration &)> responder;
    bool started = false;
    {
        QMutexLocker locker(&m_lock);
        // The account is read now, so setAccount() has to come before this call. The attempt is
        // logged before its result is known, which means refused ones appear in registrations()
        // too.
        registration = {m_account, token};
        m_registrations.append(registration);
        responder = m_responder;
        started = m_started;
    }
    // The responder runs unlocked: it may well look at what was recorded.
    const bool ok = responder ? responder(registration)
                              : started && !token.isEmpty() && !registration.account.isEmpty();
    // A refused attempt leaves an earlier binding and the registered flag as they were.
    if (ok) {
        QMutexLocker locker(&m_lock);
        m_registered = true;
        m_binding = registration;
    }
    answer(ok, std::move(success), std::move(error));
}

void PushSdk::unregisterDevice(Callback success, Callback error)
{
    bool ok = false;
    {
        QMutexLocker locker(&m_lock);
        // Counts requests, not successes: a call before startApp() raises the count but keeps the
        // binding.
        ++m_unregistrations;
        ok = m_started;
        if (ok) {
            m_registered = false;
            m_binding = {};
        }
    }
    answer(ok, std::move(success), std::move(error));
}

void PushSdk::initForReregister(std::function<void(bool)> answerHandler)
{
    if (!answerHandler)
        return;
    // The state is sampled at the time of the call, so a registration made before the task runs
    // does not alter this answer.
    const bool unregistered = !isRegistered();
    Dispatch::main([answerHandler = std::move(answerHandler), unregistered] { answerHandler(unregistered); });
}

void PushSdk::handleReceiveNotification(const QVariantMap &payload)
{
    QMutexLocker locker(&m_lock);
    m_received.append(payload);
}

QList<PushSdk::Registration> PushSdk::registrations() const { return guardedCopy(m_lock, m_registrations); }
int PushSdk::unregistrationCount() const { return guardedCopy(m_lock, m_unregistrations); }
QList<QVariantMap> PushSdk::receivedNotifications() const { return guardedCopy(m_lock, m_received); }
bool PushSdk::isRegistered() const { return guardedCopy(m_lock, m_registered); }
PushSdk::Registration PushSdk::binding() const { return guardedCopy(m_lock, m_binding); }

void PushSdk::setRegistrationResponder(std::function<bool(const Registration &)> responder)
{
    QMutexLocker locker(&m_lock);
    m_responder = std::move(responder);
}

void PushSdk::reset()
{
    QMutexLocker locker(&m_lock);
    m_started = false;
    m_account.clear();
    m_registered = false;
    m_binding = {};
    m_registrations.clear();
    m_unregistrations = 0;
    m_received.clear();
    m_responder = {};
}

} // namespace platform
