/*
 * Joins paths below the sandbox's documents, library and caches folders, and tests, measures,
 * creates and deletes what lies at a path. The path builders only join text and never touch the
 * disk; createDir makes folders. Folder paths are built with a closing slash, so a file name can
 * be appended directly. Failure shows as an empty string, false or a size of 0, except in
 * deletePaths, which reports nothing.
 */
#include "widgets/QNBasicFileManager.h"

#include "platform/foundation/Sandbox.h"

#include <QDir>
#include <QFileInfo>

namespace {

// An empty path comes out as "/", the root, so a base passed to the builders should not be empty.
QString withSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace

QString QNBasicFileManager::DocumentsPath() { return platform::Sandbox::documents(); }
QString QNBasicFileManager::LibraryPath() { return platform::Sandbox::library(); }
QString QNBasicFileManager::CatchPath() { return platform::Sandbox::caches(); }

QString QNBasicFileManager::dirPathAtBasicPathWithDirName(const QString &base, const QString &dirName)
{
    QString path = withSlash(base);
    // An empty name leaves the base folder itself; without the test it would end in two slashes.
    if (!dirName.isEmpty())
        path += dirName + QLatin1Char('/');
    return path;
}

QString QNBasicFileManager::filePathAtBasicPathWithFileName(const QString &base, const QString &fileName)
{
    return withSlash(base) + fileName;
}

QString QNBasicFileManager::pathIn(const QString &root, const QString &dirName, const QString &fileName)
{
    const QString dir = dirPathAtBasicPathWithDirName(root, dirName);
    // Without a file name the result is the folder, closing slash included: "/a" and "b" give
    // "/a/b/", and with "c" "/a/b/c".
    return fileName.isEmpty() ? dir : filePathAtBasicPathWithFileName(dir, fileName);
}

QString QNBasicFileManager::pathInDocumentsWithDirPath(const QString &dirName, const QString &fileName)
{
    return pathIn(DocumentsPath(), dirName, fileName);
}

QString QNBasicFileManager::pathInLibraryWithDirPath(const QString &dirName, const QString &fileName)
{
    return pathIn(LibraryPath(), dirName, fileName);
}

QString QNBasicFileManager::pathInCatchWithDirPath(const QString &dirName, const QString &fileName)
{
    return pathIn(CatchPath(), dirName, fileName);
}

bool QNBasicFileManager::isFilePathExist(const QString &path, bool isDir)
{
    // An empty path is turned away first, as in sizeAt, createDir and deletePath.
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // exists() is needed because isDir() is also false for a missing path, which would then pass
    // as a file.
    return info.exists() && info.isDir() == isDir;
}

bool QNBasicFileManager::isExistFileAtPath(const QString &path) { return isFilePathExist(path, false); }
bool QNBasicFileManager::isExistDirAtPath(const QString &path) { return isFilePathExist(path, true); }

bool QNBasicFileManager::isExistFile(const QString &fileName, const QString &dirPath)
{
    return isExistFileAtPath(dirPath + QLatin1Char('/') + fileName);
}

bool QNBasicFileManager::isExistDir(const QString &dirName, const QString &dirPath)
{
    return isExistDirAtPath(dirPath + QLatin1Char('/') + dirName);
}

namespace {

// A file's size, or the sizes of a folder's direct entries that `filter` lets through.
quint64 sizeAt(const QString &path, QDir::Filters filter)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return 0;
    if (!info.isDir())
        return quint64(info.size());
    quint64 total = 0;
    // Hidden and System bring in entries that QDir otherwise leaves out, such as dot files. A
    // subfolder adds the size of its own entry, as its contents are not visited.
    for (const QFileInfo &entry : QDir(path).entryInfoList(filter | QDir::Hidden | QDir::System))
        total += quint64(entry.size());
    return total;
}

} // namespace

quint64 QNBasicFileManager::fileSizeWithInDirectFolderAtPath(const QString &path)
{
    return sizeAt(path, QDir::Files);
}

quint64 QNBasicFileManager::totalFilesSizeAtPath(const QString &path)
{
    // Without NoDotAndDotDot the folder itself and its parent would be added to the sum.
    return sizeAt(path, QDir::AllEntries | QDir::NoDotAndDotDot);
}

bool QNBasicFileManager::isArriveUpperLimitAtPathsByByte(const QStringList &paths, quint64 limit)
{
    quint64 total = 0;
    for (const QString &path : paths)
        total += totalFilesSizeAtPath(path);
    // Reaching the limit exactly counts, so a limit of 0 is met even by an empty list. A path
    // listed twice is added twice.
    return total >= limit;
}

bool QNBasicFileManager::isArriveUpperLimitAtPathsByKByte(const QStringList &paths, quint64 limit)
{
    return isArriveUpperLimitAtPathsByByte(paths, limit * 1024);
}

bool QNBasicFileManager::isArriveUpperLimitAtPathsByMByte(const QStringList &paths, quint64 limit)
{
    // Each step multiplies by 1024: 2 becomes 2048 here and 2097152 bytes in the next call.
    return isArriveUpperLimitAtPathsByKByte(paths, limit * 1024);
}

QString QNBasicFileManager::createDir(const QString &path)
{
    if (path.isEmpty())
        return {};
    // mkpath also creates missing parent folders. It fails when a file already has that name, and
    // the result is then empty.
    if (isExistDirAtPath(path) || QDir().mkpath(path))
        return withSlash(path);
    return {};
}

QString QNBasicFileManager::createDirAtPath(const QString &dirName, const QString &basePath)
{
    return createDir(dirPathAtBasicPathWithDirName(basePath, dirName));
}

bool QNBasicFileManager::deletePath(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // isDir() follows links, so a link to a folder is sorted out here: only the link is removed
    // and the folder behind it keeps its contents.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

void QNBasicFileManager::deletePaths(const QStringList &paths)
{
    // A path that cannot be deleted does not stop the rest.
    for (const QString &path : paths)
        deletePath(path);
}

bool QNBasicFileManager::prepareFolderFor(const QString &path)
{
    if (isExistFileAtPath(path))
        return true;
    // Creates only the folder part, not the file: "/a/b/c.txt" makes "/a/b".
    return !createDir(QFileInfo(path).absolutePath()).isEmpty();
}
