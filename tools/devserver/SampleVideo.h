#pragma once

#include <QByteArray>

namespace httplib {
struct Response;
}

namespace devserver {

// The sample videos, encoded with ffmpeg on first use (a few seconds) and kept in the
// temporary folder for later runs; empty when ffmpeg is missing.
class SampleVideo {
public:
    // A lesson of two and a half minutes: four slides of 认识颜色 with a moving square, a
    // clock and a tune, 320 x 240, H.264 and AAC at a constant 180 kbit/s (about 3.4 MB),
    // the index at the front (faststart). Every square video and "/video/lesson-01" play it.
    static QByteArray lesson();
    // The classroom camera's picture: 20 s (kCameraSeconds) of MPEG-TS, H.264 only, a key
    // frame every second, meant to be sent round and round as a live stream.
    static QByteArray cameraClip();
    static constexpr int kCameraSeconds = 20;
    // Sends `data` at about `bytesPerSecond`, with Range (206) support, the way a slow
    // network delivers a video.
    static void throttled(httplib::Response &res, const QByteArray &data, const char *contentType,
                          qint64 bytesPerSecond);
};

} // namespace devserver
