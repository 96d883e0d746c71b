#include "platform/av/AvBackends.h"

#include "platform/foundation/LateLibrary.h"

namespace platform {

const AvBackendsModule &AvBackends::module()
{
    using Get = const AvBackendsModule *(*)();
    static const AvBackendsModule *loaded = [] {
        auto get = reinterpret_cast<Get>(LateLibrary::symbol(QStringLiteral(BW_AVBACKENDS_MODULE), "brightwickAvBackends"));
        return get ? get() : nullptr;
    }();
    if (!loaded)
        qFatal("the av backends' library is missing: no sound, recording or video can work");
    return *loaded;
}

} // namespace platform
