#pragma once

namespace devserver {

class DevServer;

// The activity list, the kindergarten portal, the app-store lookup, the version check
// and the welcome picture.
class ActivityRoutes {
public:
    static void install(DevServer &server);
};

} // namespace devserver
