#pragma once

namespace devserver {

class DevServer;

// The baby-album service "BabyPhotoInterface.asmx": "share" sends an item to classes. A
// class notice ("messageType" "003") is looked up among the notices and its classes are
// recorded ("通知不存在" for an unknown notice).
class AlbumRoutes {
public:
    static void install(DevServer &server);
};

} // namespace devserver
