/*
 * Keeps track of one cached video by means of two folders and two small text files, each holding
 * the address its data came from. prepareFor() clears leftovers that do not match an address,
 * markPartial() and markCompleted() record the address, and isPartialOf() and completedFileFor()
 * compare it with the one asked for. All state lives on disk and in the user defaults, so it
 * outlasts the process.
 */
#include "media/video/VideoDownloadFiles.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString VideoDownloadFiles::kFileName = QStringLiteral("vedio.mp4");
const QString VideoDownloadFiles::kFileLengthKey = QStringLiteral("file_length");

namespace {

QString videoDownloadSideFile(const char *suffix)
{
    return VideoDownloadFiles::finalFile() + QLatin1String(suffix);
}

QString videoDownloadCompletedSide()
{
    return videoDownloadSideFile(".source");
}

QString videoDownloadPartialSide()
{
    return videoDownloadSideFile(".partial");
}

// A missing or unreadable file gives an empty string. Both callers refuse an empty address, so
// that result never counts as a match. The read stops at 64 KiB, and a longer address would not
// compare equal.
QString videoDownloadReadSide(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(64 * 1024));
}

// A side file that cannot be written goes: an older one would name another video.
bool videoDownloadWriteSide(const QString &path, const QString &url)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (platform::AtomicFile::write(path, url.toUtf8()))
        return true;
    QFile::remove(path);
    return false;
}

} // namespace

QString VideoDownloadFiles::temporaryFolder()
{
    return QDir(platform::Sandbox::home()).filePath(QStringLiteral("Library/Private Documents/Temp"));
}

QString VideoDownloadFiles::finalFolder()
{
    return QDir(platform::Sandbox::home()).filePath(QStringLiteral("Library/Private Documents/Cache"));
}

QString VideoDownloadFiles::temporaryFile()
{
    return QDir(temporaryFolder()).filePath(kFileName);
}

QString VideoDownloadFiles::finalFile()
{
    return QDir(finalFolder()).filePath(kFileName);
}

QUrl VideoDownloadFiles::localUrl()
{
    return platform::Config::fileServerUrl(kFileName);
}

QString VideoDownloadFiles::completedFileFor(const QString &url)
{
    const QFileInfo info(finalFile());
    if (url.isEmpty() || !info.isFile())
        return {};
    // An empty file, or one shorter or longer than the server announced (cut by a crash or
    // written by an older version), is no video: it is fetched again.
    const qint64 announced = fileLength();
    // With a stored length of 1000, a file of 999 bytes is refused; with 0 stored, the length is
    // unknown and any non-empty file goes on to the address check.
    if (info.size() == 0 || (announced > 0 && info.size() != announced))
        return {};
    return videoDownloadReadSide(videoDownloadCompletedSide()) == url ? finalFile() : QString();
}

bool VideoDownloadFiles::markCompleted(const QString &url)
{
    const bool marked = videoDownloadWriteSide(videoDownloadCompletedSide(), url);
    // The partial mark goes even when the complete one could not be written. The final file then
    // has no mark, and completedFileFor() refuses it.
    QFile::remove(videoDownloadPartialSide());
    return marked;
}

bool VideoDownloadFiles::isPartialOf(const QString &url)
{
    return !url.isEmpty() && videoDownloadReadSide(videoDownloadPartialSide()) == url;
}

bool VideoDownloadFiles::markPartial(const QString &url)
{
    return videoDownloadWriteSide(videoDownloadPartialSide(), url);
}

void VideoDownloadFiles::prepareFor(const QString &url)
{
    QDir().mkpath(finalFolder());
    QDir().mkpath(temporaryFolder());
    // An unusable final file takes the temporary file with it, even when the partial mark names
    // this address. An empty `url` matches nothing, so it clears everything.
    if (QFileInfo::exists(finalFile()) && completedFileFor(url).isEmpty()) {
        QFile::remove(finalFile());
        QFile::remove(videoDownloadCompletedSide());
        QFile::remove(temporaryFile());
    }
    // This also holds when there is no partial mark at all: a temporary file of unknown origin
    // must not be resumed.
    if (!isPartialOf(url)) {
        QFile::remove(temporaryFile());
        QFile::remove(videoDownloadPartialSide());
    }
}

void VideoDownloadFiles::clearCachedFile()
{
    QFile::remove(finalFile());
    QFile::remove(temporaryFile());
    QFile::remove(videoDownloadCompletedSide());
    QFile::remove(videoDownloadPartialSide());
}

qint64 VideoDownloadFiles::fileLength()
{
    const double length = platform::UserDefaults::standard().doubleForKey(kFileLengthKey);
    return length > 0 ? qint64(length) : 0;
}

void VideoDownloadFiles::setFileLength(double length)
{
    // The validity test lets a first value of 0 be stored, although an unset key counts as 0 in
    // fileLength() too.
    auto &defaults = platform::UserDefaults::standard();
    // Every change is a write of the settings file; the total rarely changes.
    if (defaults.value(kFileLengthKey).isValid() && defaults.doubleForKey(kFileLengthKey) == length)
        return;
    defaults.setValue(kFileLengthKey, length);
}

qint64 VideoDownloadFiles::announcedLength(const QString &requestedFile)
{
    // The comparison is exact, so the same file name below a subfolder gets 0.
    return requestedFile == kFileName ? fileLength() : 0;
}
