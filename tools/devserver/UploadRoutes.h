#pragma once

#include <QString>

namespace devserver {

class DevServer;
struct StoredFile;

// The upload handler "FileUploadHandler.ashx" of the SOAP hosts and the files it serves back.
class UploadRoutes {
public:
    static void install(DevServer &server);
    // Where a stored file is served, with the {SOAP} placeholder (see DevServer::expand).
    static QString fileUrl(const StoredFile &file);
    static QString thumbnailUrl(const StoredFile &file);
};

} // namespace devserver
