/*
 * Builds sandbox paths, removes and measures files, stores archives and runs a background
 * clearing. The path functions go through pathUnder, which creates the folder, so merely asking
 * for a path can touch the disk. A clearing lives in a Clearing record shared by the kit and the
 * clearing's thread: m_lock guards which record is current, and the record's own lock guards its
 * flags and callback. Starting a clearing, stopping it and destroying the kit all go through
 * clearCancel, which joins the thread.
 */
#include "core/foundation/StorageKit.h"

#include "core/foundation/CommonKit.h"
#include "core/foundation/KeyedArchive.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Creates the folder but not the file. Directory "Cache" and file "a" give root/Cache/a; with both
// empty the result is the root itself.
QString pathUnder(const QString &root, const QString &directory, const QString &file)
{
    QString path = root;
    if (!directory.isEmpty())
        path += QLatin1Char('/') + directory;
    StorageKit::makeDirectory(path);
    if (!file.isEmpty())
        path += QLatin1Char('/') + file;
    return path;
}

// Saving, loading and deleting all take the path from here, so one cache name leads to the same
// file in each.
QString cacheFilePath(const QString &cacheName)
{
    return StorageKit::cachePathWithDirectory(QStringLiteral("Cache"),
                                              CommonKit::getMD5(QStringLiteral("DC_") + cacheName));
}

// The name is in UTC and precise to the second, so two redirects within one second append to the
// same files.
QString logFileName()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss '+0000'"))
        + QStringLiteral(".log");
}

} // namespace

// One clearing: its own cancel flag and callback, so stopping it can never touch the next.
struct StorageKit::Clearing {
    std::mutex lock;
    std::condition_variable wake;
    bool cancelled = false;
    bool done = false;
    std::function<void(bool)> finish;
    std::thread thread;

    // Whoever takes the lock first decides about the callback: dropped here, it cannot run any
    // more, but once run() has moved it out, a stop comes too late to hold it back.
    void cancel()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            cancelled = true;
            finish = nullptr;
        }
        wake.notify_all();
    }

    bool isCancelled()
    {
        std::lock_guard<std::mutex> guard(lock);
        return cancelled;
    }

    // Runs on the clearing's own thread. The cancel flag is looked at only between removals, so a
    // removal that has begun goes on to its end, and a stop has to wait for it.
    void run(const QString &path)
    {
        if (!isCancelled() && !path.isEmpty())
            StorageKit::removeWithPath(path);
        if (!isCancelled()) {
            StorageKit::removeWithPath(StorageKit::ioLogErrorPath());
            StorageKit::removeWithPath(StorageKit::ioLogPath());
        }
        // wait_for releases the lock while it sleeps, which lets cancel() in. The predicate
        // ignores spurious wake-ups and ends the wait at once when the stop came earlier.
        std::unique_lock<std::mutex> guard(lock);
        // The pause lets a screen show its "clearing" state; a stop cuts it short.
        wake.wait_for(guard, std::chrono::milliseconds(500), [this] { return cancelled; });
        done = true;
        if (cancelled || !finish)
            return;
        // The callback is moved out and the lock released before the dispatch, so the callback can
        // ask isClearing or start another clearing without meeting this lock held here.
        std::function<void(bool)> callback = std::move(finish);
        finish = nullptr;
        guard.unlock();
        platform::Dispatch::main([callback] { callback(true); });
    }
};

QString StorageKit::cachePathWithDirectory(const QString &directory, const QString &file)
{
    return pathUnder(platform::Sandbox::caches(), directory, file);
}

QString StorageKit::documentPathWithDirectory(const QString &directory, const QString &file)
{
    return pathUnder(platform::Sandbox::documents(), directory, file);
}

QString StorageKit::tmpPathWithDirectory(const QString &directory, const QString &file)
{
    return pathUnder(platform::Sandbox::tmp(), directory, file);
}

QUrl StorageKit::cacheURLWithDirectory(const QString &directory, const QString &file)
{
    return QUrl::fromLocalFile(cachePathWithDirectory(directory, file));
}

QUrl StorageKit::documentURLWithDirectory(const QString &directory, const QString &file)
{
    return QUrl::fromLocalFile(documentPathWithDirectory(directory, file));
}

QUrl StorageKit::tmpURLWithDirectory(const QString &directory, const QString &file)
{
    return QUrl::fromLocalFile(tmpPathWithDirectory(directory, file));
}

QString StorageKit::ioLogPath()
{
    return documentPathWithDirectory(QStringLiteral("LOG"), QString());
}

QString StorageKit::ioLogErrorPath()
{
    return documentPathWithDirectory(QStringLiteral("LOG_ERR"), QString());
}

void StorageKit::makeDirectory(const QString &path)
{
    if (!path.isEmpty() && !QFileInfo::exists(path))
        QDir().mkpath(path);
}

void StorageKit::removeWithPath(const QString &path)
{
    if (path.isEmpty())
        return;
    // A link to a folder is removed as a link, leaving the folder it points to alone. exists()
    // follows links and is false for a broken one, so the second branch asks isSymLink as well.
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else if (info.exists() || info.isSymLink())
        QFile::remove(path);
}

void StorageKit::clearDirectoryWithPath(const QString &path)
{
    if (path.isEmpty())
        return;
    // Empties the folder but keeps the folder itself. AllEntries leaves out hidden and system
    // entries, and broken links count as system ones, so both are requested explicitly.
    const QDir dir(path);
    for (const QString &entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        removeWithPath(dir.filePath(entry));
}

bool StorageKit::isExist(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

qint64 StorageKit::fileSize(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() ? info.size() : 0;
}

float StorageKit::fileSizeForDir(const QString &path)
{
    if (path.isEmpty())
        return 0;
    // Without the FollowSymlinks flag the iterator does not enter linked folders. The sum is kept
    // in 64 bits and becomes a float only at the end, where totals above 16777216 bytes may be
    // rounded.
    qint64 total = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return float(total);
}

QDateTime StorageKit::modificationDateWithPath(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() ? info.lastModified() : QDateTime();
}

void StorageKit::changeModificationDate(const QString &path, const QDateTime &date)
{
    if (!isExist(path) || !date.isValid())
        return;
    const qint64 ms = date.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT; // the access time stays
    // The date is split into whole seconds and nanoseconds: 1500 ms after the epoch becomes 1 s
    // and 500000000 ns.
    times[1].tv_sec = time_t(ms / 1000);
    times[1].tv_nsec = long((ms % 1000) * 1000000);
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

bool StorageKit::serializeDataWithObject(const QVariant &object, const QString &filePath)
{
    // Empty bytes mean the object has no archive form; returning here leaves an existing file
    // untouched.
    const QByteArray data = KeyedArchive::archivedDataWithRootObject(object);
    if (data.isEmpty() || filePath.isEmpty())
        return false;
    return platform::AtomicFile::write(filePath, data);
}

QVariant StorageKit::loadSerializeDataWithFilePath(const QString &filePath)
{
    QFile file(filePath);
    if (filePath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return KeyedArchive::unarchiveObjectWithData(file.readAll());
}

bool StorageKit::saveCacheWithObject(const QVariant &object, const QString &cacheName)
{
    return serializeDataWithObject(object, cacheFilePath(cacheName));
}

QVariant StorageKit::loadCacheWithName(const QString &cacheName)
{
    return loadSerializeDataWithFilePath(cacheFilePath(cacheName));
}

void StorageKit::deleteCacheWithName(const QString &cacheName)
{
    removeWithPath(cacheFilePath(cacheName));
}

void StorageKit::redirectNSLogToDocumentFolder()
{
    // Taken once, so the error log and the output log of one run share a name.
    const QString name = logFileName();
    const QByteArray errorPath = QFile::encodeName(ioLogErrorPath() + QLatin1Char('/') + name);
    const QByteArray outputPath = QFile::encodeName(ioLogPath() + QLatin1Char('/') + name);
    // Standard output is redirected only after standard error has been reopened successfully.
    if (!std::freopen(errorPath.constData(), "a+", stderr))
        return;
    std::freopen(outputPath.constData(), "a+", stdout);
}

QVariantMap StorageKit::defaultsDict()
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // Synchronizing comes first because the domain is then read from the defaults' file and not
    // from the object in memory.
    defaults.synchronize();
    bool ok = false;
    const QVariant domain = platform::Plist::read(defaults.filePath(), &ok);
    return ok ? domain.toMap() : QVariantMap();
}

void StorageKit::saveDefaultsDict(const QVariantMap &dict)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QString path = defaults.filePath();
    makeDirectory(QFileInfo(path).absolutePath());
    // The file is written without going through the UserDefaults object, so it is told to reload,
    // but only when the write succeeded.
    if (platform::Plist::write(path, dict))
        defaults.reload();
}

StorageKit &StorageKit::shared()
{
    static StorageKit kit;
    return kit;
}

StorageKit::~StorageKit()
{
    // Destroying a std::thread that is still joinable ends the program, so the clearing is stopped
    // and joined first.
    clearCancel();
}

void StorageKit::clearAsynWithPath(const QString &path, std::function<void(bool)> finish)
{
    // Has to come before m_lock is taken below: clearCancel locks the same mutex, which is not
    // recursive.
    clearCancel();
    auto clearing = std::make_shared<Clearing>();
    clearing->finish = std::move(finish);
    std::lock_guard<std::mutex> guard(m_lock);
    m_clearing = clearing;
    // The lambda holds its own shared pointer, so the record stays alive for the thread after the
    // kit has let go of it.
    clearing->thread = std::thread([clearing, path] { clearing->run(path); });
}

void StorageKit::clearCancel()
{
    std::shared_ptr<Clearing> clearing;
    {
        // The record is taken out under the lock but joined outside it, so isClearing on another
        // thread need not wait for a long removal. A second call finds no record and returns.
        std::lock_guard<std::mutex> guard(m_lock);
        clearing = std::move(m_clearing);
        m_clearing.reset();
    }
    if (!clearing)
        return;
    clearing->cancel();
    if (clearing->thread.joinable())
        clearing->thread.join();
}

bool StorageKit::isClearing() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_clearing)
        return false;
    // The locks nest as m_lock first and the record's lock second; new code has to keep that order
    // to avoid a deadlock. Since done is set before the callback is dispatched, a finished
    // clearing no longer counts as running when its callback is called.
    std::lock_guard<std::mutex> clearingGuard(m_clearing->lock);
    return !m_clearing->done;
}
