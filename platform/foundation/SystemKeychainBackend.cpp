#include "platform/foundation/SystemKeychainBackend.h"

#include "platform/foundation/LateLibrary.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/SessionBus.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QSemaphore>
#include <QStandardPaths>
#include <QThread>
#include <QVariantMap>

#include <memory>

namespace platform {

namespace {

QByteArray encode(const KeychainRecord &record)
{
    return Plist::serialize(QVariantMap{
        {QStringLiteral("account"), record.account},
        {QStringLiteral("service"), record.service},
        {QStringLiteral("valueData"), record.valueData},
    });
}

bool decode(const QByteArray &bytes, KeychainRecord *record)
{
    bool ok = false;
    const QVariantMap map = Plist::parse(bytes, &ok).toMap();
    if (!ok)
        return false;
    if (record) {
        record->account = map.value(QStringLiteral("account")).toString();
        record->service = map.value(QStringLiteral("service")).toString();
        record->valueData = map.value(QStringLiteral("valueData")).toByteArray();
    }
    return true;
}

constexpr int kJobTimeoutMs = 30000;

// Keychain jobs run on a thread of their own and the caller simply waits for the
// answer: no event loop is spun inside the caller, so nothing else of the app runs in
// the middle of a keychain call (start-up reads the device id this way).
QMutex workerLock;
QThread *workerThread = nullptr;
QObject *workerObject = nullptr;

void stopWorker()
{
    QMutexLocker locker(&workerLock);
    if (!workerThread)
        return;
    workerThread->quit();
    workerThread->wait();
    delete workerObject;
    delete workerThread;
    workerObject = nullptr;
    workerThread = nullptr;
}

// The secret service answers over the session bus. With no bus address, no bus in the
// runtime folder and no dbus-launch to start one (a headless machine, a bare X server),
// nothing can answer, and opening the keychain library to learn so would load the D-Bus and
// GLib stack under it (about 2.5 MB resident) for the rest of the run.
bool sessionBusMayAnswer()
{
    return SessionBus::isSetUp() || !QStandardPaths::findExecutable(QStringLiteral("dbus-launch")).isEmpty();
}

// Null, logged once, when the keychain library cannot be opened.
const SystemKeychainModule *systemKeychainModule()
{
    static const SystemKeychainModule *module =
        LateLibrary::module<SystemKeychainModule>(QStringLiteral(BW_SYSTEMKEYCHAIN_MODULE), "brightwickSystemKeychainModule");
    return module;
}

} // namespace

QObject *SystemKeychainBackend::workerContext()
{
    QMutexLocker locker(&workerLock);
    if (!workerThread) {
        if (!QCoreApplication::instance())
            return nullptr;
        workerThread = new QThread;
        workerThread->setObjectName(QStringLiteral("Keychain"));
        workerObject = new QObject;
        workerObject->moveToThread(workerThread);
        workerThread->start();
        // Jobs need the application; the thread ends with it.
        qAddPostRoutine(stopWorker);
    }
    return workerObject;
}

SystemKeychainBackend::SystemKeychainBackend(const QString &serviceName)
    : m_serviceName(serviceName)
{
}

KeychainStatus SystemKeychainBackend::statusOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Ok: return KeychainStatus::Ok;
    case Outcome::NotFound: return KeychainStatus::NotFound;
    case Outcome::Unavailable:
    case Outcome::Failed: break;
    }
    return KeychainStatus::Failed;
}

SystemKeychainBackend::JobResult SystemKeychainBackend::run(Op op, const QString &key, const QByteArray &data)
{
    if (!sessionBusMayAnswer())
        return {Outcome::Unavailable, {}};
    const SystemKeychainModule *module = systemKeychainModule();
    if (!module)
        return {Outcome::Failed, {}};
    QObject *worker = workerContext();
    if (!worker || QThread::currentThread() == worker->thread())
        return {Outcome::Unavailable, {}};

    struct Pending {
        QSemaphore done;
        JobResult result;
    };
    auto pending = std::make_shared<Pending>();
    QMetaObject::invokeMethod(worker, [module, pending, op, service = m_serviceName, key, data] {
        module->start(op, service, key, data, [pending](Outcome outcome, const QByteArray &found) {
            pending->result = {outcome, found};
            pending->done.release();
        });
    }, Qt::QueuedConnection);

    // A secret service that never answers is as good as none.
    if (!pending->done.tryAcquire(1, kJobTimeoutMs))
        return {Outcome::Unavailable, {}};
    return pending->result;
}

bool SystemKeychainBackend::fallBackIfUnavailable(Outcome outcome)
{
    if (outcome != Outcome::Unavailable)
        return false;
    // The first thread to switch says so; the exchange lets only one through.
    if (!m_runOnly.exchange(true))
        qWarning("Keychain: no secret service is available; keychain items are kept for this run only.");
    return true;
}

KeychainStatus SystemKeychainBackend::load(const QString &key, KeychainRecord *record)
{
    if (m_runOnly)
        return m_runStore.load(key, record);
    const JobResult result = run(Op::Read, key);
    if (fallBackIfUnavailable(result.outcome))
        return m_runStore.load(key, record);
    if (result.outcome != Outcome::Ok)
        return statusOf(result.outcome);
    return decode(result.data, record) ? KeychainStatus::Ok : KeychainStatus::Failed;
}

KeychainStatus SystemKeychainBackend::store(const QString &key, const KeychainRecord &record)
{
    if (m_runOnly)
        return m_runStore.store(key, record);
    const JobResult result = run(Op::Write, key, encode(record));
    if (fallBackIfUnavailable(result.outcome))
        return m_runStore.store(key, record);
    return statusOf(result.outcome);
}

KeychainStatus SystemKeychainBackend::remove(const QString &key)
{
    if (m_runOnly)
        return m_runStore.remove(key);
    const JobResult result = run(Op::Delete, key);
    if (fallBackIfUnavailable(result.outcome))
        return m_runStore.remove(key);
    return statusOf(result.outcome);
}

} // namespace platform
