/*
 * Implements the keychain store as a mutex-guarded hash of records that lasts as long as the
 * object.
 */
#include "platform/foundation/MemoryKeychainBackend.h"

#include <QMutexLocker>

namespace platform {

KeychainStatus MemoryKeychainBackend::load(const QString &key, KeychainRecord *record)
{
    QMutexLocker locker(&m_lock);
    const auto it = m_items.constFind(key);
    if (it == m_items.cend())
        return KeychainStatus::NotFound;
    // A null record turns the call into a mere existence check.
    if (record)
        *record = *it;
    return KeychainStatus::Ok;
}

KeychainStatus MemoryKeychainBackend::store(const QString &key, const KeychainRecord &record)
{
    QMutexLocker locker(&m_lock);
    // Replaces the whole record under an existing key; merging attributes is the work of
    // KeychainItem::update.
    m_items.insert(key, record);
    return KeychainStatus::Ok;
}

KeychainStatus MemoryKeychainBackend::remove(const QString &key)
{
    QMutexLocker locker(&m_lock);
    return m_items.remove(key) ? KeychainStatus::Ok : KeychainStatus::NotFound;
}

int MemoryKeychainBackend::count() const
{
    QMutexLocker locker(&m_lock);
    return static_cast<int>(m_items.size());
}

} // namespace platform
