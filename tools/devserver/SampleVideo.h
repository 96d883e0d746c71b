#pragma once

#include <QByteArray>

namespace httplib {
struct Response;
}

namespace devserver {

// The lesson video of the resource host ("/video/lesson-01"): an 8 s 320 x 240 test
// picture at 25 frames a second, H.264 with the index at the front (faststart), about
// 3 MB. Encoded with ffmpeg on first use and kept in the temporary folder for later runs;
// empty when ffmpeg is missing.
class SampleVideo {
public:
    static QByteArray lesson();
    // Sends `data` at about `bytesPerSecond`, with Range (206) support, the way a slow
    // network delivers a video.
    static void throttled(httplib::Response &res, const QByteArray &data, const char *contentType,
                          qint64 bytesPerSecond);
};

} // namespace devserver
