#pragma once

#include "platform/foundation/KeychainBackend.h"
#include "platform/foundation/MemoryKeychainBackend.h"
#include "platform/foundation/SystemKeychainModule.h"

#include <atomic>

class QObject;

namespace platform {

// The system keychain (qtkeychain: the secret service on Linux). Each call waits for its
// job, which runs on a keychain thread (the caller's event loop is not spun). When no secret service answers, the items live in memory for the rest of the run
// and one notice says so on the console; a secret is never written anywhere in the clear.
// qtkeychain is in a library of its own that the first call opens, so start-up does not load
// it; without that library (logged) every call fails.
class SystemKeychainBackend : public KeychainBackend {
public:
    explicit SystemKeychainBackend(const QString &serviceName);

    KeychainStatus load(const QString &key, KeychainRecord *record) override;
    KeychainStatus store(const QString &key, const KeychainRecord &record) override;
    KeychainStatus remove(const QString &key) override;

    bool isRunOnly() const { return m_runOnly.load(); }

private:
    using Outcome = SystemKeychainOutcome;
    using Op = SystemKeychainOp;
    struct JobResult {
        Outcome outcome = Outcome::Failed;
        QByteArray data;
    };

    JobResult run(Op op, const QString &key, const QByteArray &data = {});
    static QObject *workerContext();
    // Switches to the run-only store on the first unavailable answer; true when switched.
    bool fallBackIfUnavailable(Outcome outcome);
    static KeychainStatus statusOf(Outcome outcome);

    QString m_serviceName;
    std::atomic<bool> m_runOnly{false};
    MemoryKeychainBackend m_runStore;
};

} // namespace platform
