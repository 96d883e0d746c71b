/*
 * Holds the process's current keychain store behind a mutex and creates the system one on first
 * demand.
 */
#include "platform/foundation/Keychain.h"

#include "platform/foundation/AppInfo.h"
#include "platform/foundation/SystemKeychainBackend.h"

#include <QMutex>
#include <QMutexLocker>

namespace platform {

namespace {

QMutex backendLock;
std::shared_ptr<KeychainBackend> current;

} // namespace

std::shared_ptr<KeychainBackend> Keychain::backend()
{
    QMutexLocker locker(&backendLock);
    if (!current)
        current = std::make_shared<SystemKeychainBackend>(AppInfo::bundleIdentifier());
    // The caller shares ownership, so a store replaced by setBackend meanwhile stays alive until
    // that caller is done.
    return current;
}

void Keychain::setBackend(std::shared_ptr<KeychainBackend> backend)
{
    QMutexLocker locker(&backendLock);
    current = std::move(backend);
}

} // namespace platform
