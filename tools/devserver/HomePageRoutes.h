#pragma once

namespace devserver {

class DevServer;

// The message centre's home page on both SOAP hosts ("UserInterface.asmx"):
// "teachersHomePageV1" and "parentsHomePage", each row summed up from the store its screen
// reads: the class's newest circulars, the comments list's newest post with its replies,
// attendance as the pick-up lists show it now (class and kindergarten, with the names of the
// login's class entry), and for parents today's dishes of the child's cookbook; "getDevice"
// answers a short JSON text that the app keeps and never reads.
class HomePageRoutes {
public:
    static void install(DevServer &server);
};

} // namespace devserver
