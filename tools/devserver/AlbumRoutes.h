#pragma once

namespace devserver {

class DevServer;

// The baby-album service "BabyPhotoInterface.asmx": "babyAlbumPublish" adds a post of
// uploaded photos (thumbnails and pictures) to a class's album, first among its posts, or
// answers "图片不存在" for an unknown id; "share" sends an item to classes. A
// class notice ("messageType" "003") is looked up among the notices and its classes are
// recorded ("通知不存在" for an unknown notice).
class AlbumRoutes {
public:
    static void install(DevServer &server);
};

} // namespace devserver
