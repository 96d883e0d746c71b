#pragma once

#include <QString>
#include <QStringList>

// Paths under the app's sandbox folders and plain file-system questions for the calendar
// caches. Every operation is synchronous and stateless, so it may run on any thread; a
// failure answers an empty path, false or 0 and never raises.
class QNBasicFileManager {
public:
    static QString DocumentsPath();
    static QString LibraryPath();
    static QString CatchPath();

    // `base` + "/" (unless it ends with one) + `dirName` + "/" (when the name is not empty).
    static QString dirPathAtBasicPathWithDirName(const QString &base, const QString &dirName);
    // `base` + "/" (unless it ends with one) + `fileName`.
    static QString filePathAtBasicPathWithFileName(const QString &base, const QString &fileName);
    static QString pathInDocumentsWithDirPath(const QString &dirName, const QString &fileName);
    static QString pathInLibraryWithDirPath(const QString &dirName, const QString &fileName);
    static QString pathInCatchWithDirPath(const QString &dirName, const QString &fileName);

    static bool isFilePathExist(const QString &path, bool isDir);
    static bool isExistFileAtPath(const QString &path);
    static bool isExistDirAtPath(const QString &path);
    static bool isExistFile(const QString &fileName, const QString &dirPath);
    static bool isExistDir(const QString &dirName, const QString &dirPath);

    // A file's size, or the sum of the plain files lying directly in a folder.
    static quint64 fileSizeWithInDirectFolderAtPath(const QString &path);
    // A file's size, or the sum of the entry sizes of a folder's direct entries.
    static quint64 totalFilesSizeAtPath(const QString &path);
    static bool isArriveUpperLimitAtPathsByByte(const QStringList &paths, quint64 limit);
    static bool isArriveUpperLimitAtPathsByKByte(const QStringList &paths, quint64 limit);
    static bool isArriveUpperLimitAtPathsByMByte(const QStringList &paths, quint64 limit);

    // The folder path with a trailing "/" once it exists (parents created); empty on failure.
    static QString createDir(const QString &path);
    static QString createDirAtPath(const QString &dirName, const QString &basePath);
    static bool deletePath(const QString &path);
    static void deletePaths(const QStringList &paths);

protected:
    static QString pathIn(const QString &root, const QString &dirName, const QString &fileName);
    // Creates the folder that will hold `path` unless a file is already there.
    static bool prepareFolderFor(const QString &path);
};
