#pragma once

namespace devserver {

class DevServer;

// The message centre's home page on both SOAP hosts ("UserInterface.asmx"):
// "teachersHomePageV1" and "parentsHomePage" built from the notice and comment stores (the
// class's newest circulars, the latest comment with its replies), the day's attendance for
// the kindergarten and the class, and for parents the day's dishes; "getDevice" answers a
// short JSON text that the app keeps and never reads.
class HomePageRoutes {
public:
    static void install(DevServer &server);
};

} // namespace devserver
