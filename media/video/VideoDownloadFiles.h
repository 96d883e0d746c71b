#pragma once

// Where the progressive video download keeps its one video, and the length the embedded
// file server announces for it while it grows.
//
// The download writes "Library/Private Documents/Temp/vedio.mp4" (the file server's root)
// and moves it to "Library/Private Documents/Cache/vedio.mp4" when complete. Two side files
// beside the final one record which address a complete or a partial file came from, so a
// leftover of another video is never played or resumed.

#include <QString>
#include <QUrl>

class VideoDownloadFiles {
public:
    VideoDownloadFiles() = delete;

    static const QString kFileName;        // "vedio.mp4"
    static const QString kFileLengthKey;   // user defaults: the expected total, a double
    // The movie player starts once more than this many bytes have arrived.
    static constexpr quint64 kStartThreshold = 800000;

    static QString temporaryFolder();
    static QString finalFolder();
    static QString temporaryFile();
    static QString finalFile();
    // The file server's address of the growing file.
    static QUrl localUrl();

    // The final file when it came complete from `url` and holds the stored length (when one
    // is stored), else empty.
    static QString completedFileFor(const QString &url);
    // False when the mark could not be written: then none is left, and the video is
    // fetched again when next asked for.
    static bool markCompleted(const QString &url);
    // Whether the temporary file is a partial download of `url`.
    static bool isPartialOf(const QString &url);
    static bool markPartial(const QString &url);
    // Makes the download's folders and removes whatever may not be played or resumed for
    // `url`: a final file not known to be complete from it (with the temporary one), and a
    // temporary file of another address.
    static void prepareFor(const QString &url);
    // Deletes the video from both folders, with its side files.
    static void clearCachedFile();

    // The expected total under "file_length" (0 when unset or not positive).
    static qint64 fileLength();
    static void setFileLength(double length);
    // What the file server announces for a requested file (a path below its root): the
    // stored length for the video, 0 (its real size) for anything else.
    static qint64 announcedLength(const QString &requestedFile);
};
