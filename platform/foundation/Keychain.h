#pragma once

#include "platform/foundation/KeychainBackend.h"
#include "platform/foundation/KeychainItem.h"

#include <memory>

namespace platform {

// The store behind every KeychainItem: the system keychain unless a test sets another.
class Keychain {
public:
    static std::shared_ptr<KeychainBackend> backend();
    // nullptr goes back to the system keychain.
    static void setBackend(std::shared_ptr<KeychainBackend> backend);
};

} // namespace platform
