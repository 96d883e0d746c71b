#pragma once

namespace devserver {

class DevServer;

// The resource host's voice clips ("/voice/<folder>/<name>.mp3") and the song of the audio
// page ("/audio/song.mp3"), and the resource square's videos and audio ("/media/<id>.mp4"
// or ".MP4", "/media/<id>.mp3"), served with Range support.
class MediaRoutes {
public:
    static void install(DevServer &server);
};

} // namespace devserver
