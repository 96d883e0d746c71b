#pragma once

// Turns a recorded movie into an MPEG-4 file for upload, and grabs its first frame.
//
//   platform::MovieExporter &exporter = platform::MovieExporter::shared();
//   if (!exporter.isCompatible(recording)) ...            // not a movie we can export
//   exporter.exportAsync(recording, mp4Path, screen, [](const platform::MovieExportResult &r) {
//       if (!r.ok) ... r.errorText ...
//   });
//
// The export copies a video stream that MPEG-4 carries and re-encodes any other (H.264
// where libavcodec has an encoder for it, else MPEG-4 Part 2), copies audio that MPEG-4
// carries and re-encodes any other as AAC (failing, rather than writing a movie without
// its sound, when that cannot be done), and writes the index before the media data so the
// file plays while it downloads. It writes a temporary file beside the target and renames
// it only when complete, so the target never holds a partial movie. The app's exporter is
// libavformat's; tests install a fake with setShared().

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

namespace platform {

struct MovieExportResult {
    bool ok = false;
    // Why it failed, for the person (empty on success).
    QString errorText;
};

class MovieExporter {
public:
    using Completion = std::function<void(const MovieExportResult &)>;

    virtual ~MovieExporter() = default;

    // Whether the file opens as a movie with a video stream the export can write.
    virtual bool isCompatible(const QString &input) = 0;
    // Exports on a background thread; `done` runs on the main thread, and not at all once
    // `context` is gone (the file is still written).
    virtual void exportAsync(const QString &input, const QString &output, QObject *context, Completion done) = 0;

    static MovieExporter &shared();
    // Tests: the exporter shared() answers from now on (not owned); nullptr restores libav's.
    static void setShared(MovieExporter *exporter);

    // The work of the libav exporter, on the calling thread.
    static bool canExport(const QString &input);
    static MovieExportResult exportFile(const QString &input, const QString &output);
    // The frame at time 0 as it is meant to be seen (display rotation applied); a null
    // image when the file has no decodable video.
    static QImage firstFrame(const QString &path);
};

} // namespace platform
