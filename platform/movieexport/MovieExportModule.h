#pragma once

// What the movie-export library hands to the program that opens it: libav's work, each on
// the calling thread.

#include <QImage>
#include <QString>

namespace platform {

struct MovieExportModule {
    // Whether the file opens as a movie with a video stream the export can write.
    bool (*canExport)(const QString &input);
    // Writes the faststart MPEG-4 to `target` (left partial on failure; the caller removes it).
    bool (*write)(const QString &input, const QString &target);
    // The frame at time 0, upright; null when the file has no decodable video.
    QImage (*firstFrame)(const QString &path);
};

} // namespace platform
