#pragma once

#include "platform/foundation/KeychainBackend.h"

#include <QHash>
#include <QMutex>

namespace platform {

// Items kept in memory only: the store for tests, and the run-only fallback when the
// system has no secret service. A test may keep one instance across a simulated restart.
class MemoryKeychainBackend : public KeychainBackend {
public:
    KeychainStatus load(const QString &key, KeychainRecord *record) override;
    KeychainStatus store(const QString &key, const KeychainRecord &record) override;
    KeychainStatus remove(const QString &key) override;

    int count() const;

private:
    mutable QMutex m_lock;
    QHash<QString, KeychainRecord> m_items;
};

} // namespace platform
