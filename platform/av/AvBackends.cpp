/*
 * Opens the backends' library on the first call and keeps its function table for later ones; if it
 * cannot be opened, qFatal ends the program.
 */
#include "platform/av/AvBackends.h"

#include "platform/foundation/LateLibrary.h"

namespace platform {

const AvBackendsModule &AvBackends::module()
{
    static const AvBackendsModule *loaded =
        LateLibrary::module<AvBackendsModule>(QStringLiteral(BW_AVBACKENDS_MODULE), "brightwickAvBackends");
    if (!loaded)
        qFatal("the av backends' library is missing: no sound, recording or video can work");
    return *loaded;
}

} // namespace platform
