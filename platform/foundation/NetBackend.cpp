#include "platform/foundation/NetBackend.h"

#include "platform/foundation/LateLibrary.h"

namespace platform {

const NetBackendModule *NetBackend::module()
{
    static const NetBackendModule *loaded =
        LateLibrary::module<NetBackendModule>(QStringLiteral(BW_NETBACKEND_MODULE), "brightwickNetBackend");
    return loaded;
}

} // namespace platform
