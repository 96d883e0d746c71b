#pragma once

#include <QString>

namespace platform {

// Libraries of ours that the program opens when their work is first needed rather than at
// start-up, because what they link (the web engine, libav, libxml2, ...) would otherwise be
// loaded and relocated before the first frame.
class LateLibrary {
public:
    // `symbol` from the library at `builtPath` (where the build put it) or, failing that,
    // from the file of the same name beside the program. Null, logged once per call, when
    // neither opens or the symbol is missing. Opened libraries stay loaded. Safe from any
    // thread.
    static void *symbol(const QString &builtPath, const char *symbol);
    // What the library's `entry` function (taking nothing, answering a pointer to its module)
    // hands over; null as above.
    template <typename Module>
    static const Module *module(const QString &builtPath, const char *entry)
    {
        using Get = const Module *(*)();
        auto get = reinterpret_cast<Get>(symbol(builtPath, entry));
        return get ? get() : nullptr;
    }
};

} // namespace platform
