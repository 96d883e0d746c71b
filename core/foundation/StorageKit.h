#pragma once

// The app's file kit: paths under the caches, documents and temporary folders of the
// sandbox (folders created on the way), archives of objects in files, file facts, named
// caches, the console-log redirect, the app's defaults domain, and one background clearing.

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>

class StorageKit {
public:
    // The caches folder, then "/" and `directory` when given (created with its parents when
    // nothing is there), then "/" and `file` when given.
    static QString cachePathWithDirectory(const QString &directory, const QString &file);
    static QString documentPathWithDirectory(const QString &directory, const QString &file);
    static QString tmpPathWithDirectory(const QString &directory, const QString &file);
    static QUrl cacheURLWithDirectory(const QString &directory, const QString &file);
    static QUrl documentURLWithDirectory(const QString &directory, const QString &file);
    static QUrl tmpURLWithDirectory(const QString &directory, const QString &file);
    // Documents/LOG (standard output) and Documents/LOG_ERR (standard error), created.
    static QString ioLogPath();
    static QString ioLogErrorPath();

    // File operations report nothing; failures leave things as they were.
    static void makeDirectory(const QString &path);
    static void removeWithPath(const QString &path);
    static void clearDirectoryWithPath(const QString &path);
    static bool isExist(const QString &path);
    static qint64 fileSize(const QString &path);
    // All files below the folder, sub-folders included.
    static float fileSizeForDir(const QString &path);
    // Invalid when nothing is there.
    static QDateTime modificationDateWithPath(const QString &path);
    static void changeModificationDate(const QString &path, const QDateTime &date);

    // Writes the object as an archive, replacing the file in one step (a crash leaves the
    // old file or the new one); false when nothing was written.
    static bool serializeDataWithObject(const QVariant &object, const QString &filePath);
    // The archived object, or an invalid QVariant when the file is missing or not an archive.
    static QVariant loadSerializeDataWithFilePath(const QString &filePath);
    // Named caches: Library/Caches/Cache/<MD5 of "DC_" + name>.
    static bool saveCacheWithObject(const QVariant &object, const QString &cacheName);
    static QVariant loadCacheWithName(const QString &cacheName);
    static void deleteCacheWithName(const QString &cacheName);

    // Appends later console output to dated files in Documents/LOG and Documents/LOG_ERR.
    static void redirectNSLogToDocumentFolder();
    // The user-defaults domain of the app's bundle identifier, and its replacement.
    static QVariantMap defaultsDict();
    static void saveDefaultsDict(const QVariantMap &dict);

    // The one instance that runs the background clearing.
    static StorageKit &shared();
    ~StorageKit();

    // Stops a running clearing, then removes `path` and the two log folders on a thread of
    // its own; `finish` runs on the main thread afterwards with true, unless the clearing was
    // stopped first (then it never runs).
    void clearAsynWithPath(const QString &path, std::function<void(bool finished)> finish);
    // Stops the running clearing and waits until its thread has ended.
    void clearCancel();
    bool isClearing() const;

private:
    StorageKit() = default;
    struct Clearing;

    mutable std::mutex m_lock;
    std::shared_ptr<Clearing> m_clearing;
};
