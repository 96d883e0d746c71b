#pragma once

namespace devserver {

class DevServer;

// Praise on or off for a class moment or an album post ("PersonCenterService.asmx").
class PraiseRoutes {
public:
    static void install(DevServer &server);
};

} // namespace devserver
