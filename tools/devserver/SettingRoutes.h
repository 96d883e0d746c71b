#pragma once

namespace devserver {

class DevServer;

// The settings centre's service on both SOAP hosts ("SettingInterface.asmx"): the three
// message-receive switches per user ("getMessageSink", "messageSink"; all "1" at first and
// kept for the run) and "feedback" (stored and printed, one per user every 10 s); and the
// help and download pages on the download host. "versionUpdate" is ActivityRoutes'.
class SettingRoutes {
public:
    static void install(DevServer &server);
};

} // namespace devserver
