// The entry of the file server's library (see LateFileServer.h and platform/CMakeLists.txt).

#include "platform/fileserver/FileServerModule.h"

namespace {

// Filled by position, so the order must follow FileServerModule's members. Creating and deleting
// both happen inside this library.
const platform::FileServerModule fileServerLibraryModule = {
    [] { return new platform::FileServer(); },
    [](platform::FileServer *server) { delete server; },
    [](platform::FileServer *server, QString *error) { return server->start(error); },
    [](platform::FileServer *server) { server->stop(); },
    [](const platform::FileServer *server) { return server->listeningPort(); },
};

} // namespace

// C linkage keeps the name unmangled: LateFileServer looks it up by this string.
extern "C" Q_DECL_EXPORT const platform::FileServerModule *brightwickFileServerModule()
{
    return &fileServerLibraryModule;
}
