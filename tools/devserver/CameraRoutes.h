#pragma once

namespace devserver {

class DevServer;

// The class cameras of "宝宝在线" on the JSON API (both provinces): the camera list of a
// class and the stream address of one camera, with the camera pages on the resource host.
// 大一班 (61001) has four cameras, one of each kind the app plays; every other class none.
class CameraRoutes {
public:
    static void install(DevServer &server);
};

} // namespace devserver
