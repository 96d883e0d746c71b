#include "platform/foundation/SystemKeychainBackend.h"

#include "platform/foundation/Plist.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>
#include <QVariantMap>

#include <qt6keychain/keychain.h>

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
    QObject *worker = workerContext();
    if (!worker || QThread::currentThread() == worker->thread())
        return {Outcome::Unavailable, {}};

    struct Pending {
        QSemaphore done;
        JobResult result;
    };
    auto pending = std::make_shared<Pending>();
    const QString service = m_serviceName;
    QMetaObject::invokeMethod(worker, [pending, op, service, key, data] {
        QKeychain::Job *job = nullptr;
        switch (op) {
        case Op::Read: job = new QKeychain::ReadPasswordJob(service); break;
        case Op::Write: {
            auto *write = new QKeychain::WritePasswordJob(service);
            write->setBinaryData(data);
            job = write;
            break;
        }
        case Op::Delete: job = new QKeychain::DeletePasswordJob(service); break;
        }
        job->setAutoDelete(true);
        // Never let qtkeychain park a secret in a plain settings file.
        job->setInsecureFallback(false);
        job->setKey(key);
        QObject::connect(job, &QKeychain::Job::finished, job, [pending, op](QKeychain::Job *finished) {
            pending->result.outcome = outcomeOf(finished->error());
            if (op == Op::Read && pending->result.outcome == Outcome::Ok)
                pending->result.data = static_cast<QKeychain::ReadPasswordJob *>(finished)->binaryData();
            pending->done.release();
        });
        job->start();
    }, Qt::QueuedConnection);

    // A secret service that never answers is as good as none.
    if (!pending->done.tryAcquire(1, kJobTimeoutMs))
        return {Outcome::Unavailable, {}};
    return pending->result;
}

SystemKeychainBackend::Outcome SystemKeychainBackend::outcomeOf(int error)
{
    switch (error) {
    case QKeychain::NoError: return Outcome::Ok;
    case QKeychain::EntryNotFound: return Outcome::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError: return Outcome::Unavailable;
    default: return Outcome::Failed;
    }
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
