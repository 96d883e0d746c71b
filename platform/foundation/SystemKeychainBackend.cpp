#include "platform/foundation/SystemKeychainBackend.h"

#include "platform/foundation/Plist.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutexLocker>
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

} // namespace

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
    if (!QCoreApplication::instance())
        return {Outcome::Unavailable, {}};

    std::unique_ptr<QKeychain::Job> job;
    switch (op) {
    case Op::Read: job = std::make_unique<QKeychain::ReadPasswordJob>(m_serviceName); break;
    case Op::Write: {
        auto write = std::make_unique<QKeychain::WritePasswordJob>(m_serviceName);
        write->setBinaryData(data);
        job = std::move(write);
        break;
    }
    case Op::Delete: job = std::make_unique<QKeychain::DeletePasswordJob>(m_serviceName); break;
    }
    job->setAutoDelete(false);
    // Never let qtkeychain park a secret in a plain settings file.
    job->setInsecureFallback(false);
    job->setKey(key);

    bool finished = false;
    QEventLoop loop;
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    JobResult result;
    switch (job->error()) {
    case QKeychain::NoError:
        result.outcome = Outcome::Ok;
        if (op == Op::Read)
            result.data = static_cast<QKeychain::ReadPasswordJob *>(job.get())->binaryData();
        break;
    case QKeychain::EntryNotFound: result.outcome = Outcome::NotFound; break;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError: result.outcome = Outcome::Unavailable; break;
    default: result.outcome = Outcome::Failed; break;
    }
    return result;
}

bool SystemKeychainBackend::fallBackIfUnavailable(Outcome outcome)
{
    if (outcome != Outcome::Unavailable)
        return false;
    QMutexLocker locker(&m_noticeLock);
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
