#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

class AudioRecorder;
class LivePlayerBackend;
class MediaPlayback;
class SoundPlayer;
struct AudioRecorderSettings;

// What the av backends' library hands to the program that opens it. Qt Multimedia (with the
// sound server's client and its codecs) and libvlc are linked there alone, so the launch
// screen's first frame loads none of them; the library opens with the first sound, recording,
// movie or live stream.
struct AvBackendsModule {
    SoundPlayer *(*makeSoundPlayer)(const QByteArray &data);
    AudioRecorder *(*makeMicrophoneRecorder)(const QString &path, const AudioRecorderSettings &settings);
    // GStreamer for rtsp:// (Debian's libvlc has no RTSP client), libvlc otherwise.
    LivePlayerBackend *(*makeLiveBackend)(bool rtsp);
    MediaPlayback *(*makeMediaPlayback)(bool video);
    bool (*hasAudioInput)();
};

class AvBackends {
public:
    // The library's module, opened on the first call. A program without it cannot play or
    // record anything and stops with the reason, as it would have without Qt Multimedia.
    static const AvBackendsModule &module();
};

} // namespace platform
