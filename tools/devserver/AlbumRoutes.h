#pragma once

namespace devserver {

class DevServer;

// The baby-album service "BabyPhotoInterface.asmx": "babyAlbum" lists a class album a page
// at a time ("start" from 0, "limit"); "babyAlbumPublish" adds a post of uploaded photos
// (thumbnails and pictures) to a class's album, first among its posts, or answers "图片不存在"
// for an unknown id; "share" sends an item to classes. A class notice ("messageType" "003") is
// looked up among the notices and its classes are recorded ("通知不存在" for an unknown notice);
// an album post ("002") is copied into the albums of the classes the sender teaches (a parent:
// the child's class), any other class refuses the whole repost.
class AlbumRoutes {
public:
    static void install(DevServer &server);
};

} // namespace devserver
