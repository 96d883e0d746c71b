#pragma once

namespace devserver {

class DevServer;

// The sample pictures of the resource host and the simple web pages of the share and
// download hosts (activity pages, kindergarten portals, the download and help page).
class PageRoutes {
public:
    static void install(DevServer &server);
};

} // namespace devserver
