#pragma once

// What the file server's library hands to the program that opens it: the server's own
// calls that are not inline (see LateFileServer).

#include "platform/httpserver/FileServer.h"

namespace platform {

struct FileServerModule {
    FileServer *(*make)();
    void (*destroy)(FileServer *server);
    bool (*start)(FileServer *server, QString *error);
    void (*stop)(FileServer *server);
    quint16 (*listeningPort)(const FileServer *server);
};

} // namespace platform
