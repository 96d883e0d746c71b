// The entry of the keychain library (see SystemKeychainBackend.h and platform/CMakeLists.txt):
// qtkeychain, with the D-Bus client it brings, is linked here alone.

#include "platform/foundation/SystemKeychainModule.h"

#include <qt6keychain/keychain.h>

namespace {

// Which errors count as Unavailable matters beyond one call: SystemKeychainBackend then keeps
// items in memory for the rest of the run, so an OtherError on a single key switches it too. What
// falls to the default, such as denied access, fails that call alone.
platform::SystemKeychainOutcome systemKeychainOutcomeOf(QKeychain::Error error)
{
    using platform::SystemKeychainOutcome;
    switch (error) {
    case QKeychain::NoError: return SystemKeychainOutcome::Ok;
    case QKeychain::EntryNotFound: return SystemKeychainOutcome::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError: return SystemKeychainOutcome::Unavailable;
    default: return SystemKeychainOutcome::Failed;
    }
}

void systemKeychainStart(platform::SystemKeychainOp op, const QString &service, const QString &key,
                         const QByteArray &data,
                         std::function<void(platform::SystemKeychainOutcome, const QByteArray &)> done)
{
    using platform::SystemKeychainOp;
    QKeychain::Job *job = nullptr;
    switch (op) {
    case SystemKeychainOp::Read: job = new QKeychain::ReadPasswordJob(service); break;
    case SystemKeychainOp::Write: {
        auto *write = new QKeychain::WritePasswordJob(service);
        // The backend passes a serialized property list, so it is stored as bytes and read back
        // with binaryData().
        write->setBinaryData(data);
        job = write;
        break;
    }
    case SystemKeychainOp::Delete: job = new QKeychain::DeletePasswordJob(service); break;
    }
    // The job deletes itself once it has finished, so nothing here frees it.
    job->setAutoDelete(true);
    // Never let qtkeychain park a secret in a plain settings file.
    job->setInsecureFallback(false);
    job->setKey(key);
    // Connected before start(), so that the job's end cannot be missed; the connection owns `done`
    // and goes away with the job.
    QObject::connect(job, &QKeychain::Job::finished, job, [op, done = std::move(done)](QKeychain::Job *finished) {
        const platform::SystemKeychainOutcome outcome = systemKeychainOutcomeOf(finished->error());
        QByteArray found;
        // The cast below holds only for a read job; a write, a delete or a failed read passes on
        // empty data.
        if (op == SystemKeychainOp::Read && outcome == platform::SystemKeychainOutcome::Ok)
            found = static_cast<QKeychain::ReadPasswordJob *>(finished)->binaryData();
        done(outcome, found);
    });
    job->start();
}

const platform::SystemKeychainModule systemKeychainModule = {systemKeychainStart};

} // namespace

// C linkage keeps the name unmangled, since the backend asks for it by this text.
extern "C" Q_DECL_EXPORT const platform::SystemKeychainModule *brightwickSystemKeychainModule()
{
    return &systemKeychainModule;
}
