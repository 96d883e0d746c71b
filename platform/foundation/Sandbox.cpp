#include "platform/foundation/Sandbox.h"

#include "platform/BuildConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

#include <ftw.h>
#include <sys/stat.h>

namespace platform {

namespace {

QMutex homeLock;
QString homeOverride;

QString defaultHome()
{
    const QString env = qEnvironmentVariable("BRIGHTWICK_HOME");
    if (!env.isEmpty())
        return QDir::cleanPath(QDir(env).absolutePath());
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/brightwick/home");
}

QString under(const QString &relative)
{
    return Sandbox::home() + QLatin1Char('/') + relative;
}

// Takes group's and others' bits off one entry of the home. A symbolic link is left alone:
// changing its mode would change what it points to, which may lie outside the home.
int sandboxCloseEntry(const char *path, const struct stat *status, int type, struct FTW *)
{
    if (type == FTW_SL || type == FTW_SLN || type == FTW_NS)
        return 0;
    if ((status->st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ::chmod(path, status->st_mode & 07777 & ~mode_t(S_IRWXG | S_IRWXO));
    return 0;
}

} // namespace

QString Sandbox::home()
{
    QMutexLocker locker(&homeLock);
    if (homeOverride.isEmpty())
        homeOverride = defaultHome();
    return homeOverride;
}

void Sandbox::setHome(const QString &path)
{
    QMutexLocker locker(&homeLock);
    homeOverride = QDir::cleanPath(QDir(path).absolutePath());
}

QString Sandbox::documents() { return under(QStringLiteral("Documents")); }
QString Sandbox::library() { return under(QStringLiteral("Library")); }
QString Sandbox::caches() { return under(QStringLiteral("Library/Caches")); }
QString Sandbox::preferences() { return under(QStringLiteral("Library/Preferences")); }
QString Sandbox::privateDocuments() { return under(QStringLiteral("Library/Private Documents")); }
QString Sandbox::tmp() { return under(QStringLiteral("tmp")); }

void Sandbox::ensureLayout()
{
    // The mask covers everything the process makes, also through libraries that open files
    // themselves (the movie writer, the web engine's processes, QSaveFile's new files).
    ::umask(S_IRWXG | S_IRWXO);
    // The walk starts at the real folder when the home is given as a link to it.
    const QString existing = QFileInfo(home()).canonicalFilePath();
    if (!existing.isEmpty()) {
        const QByteArray root = QFile::encodeName(existing);
        struct stat homeStat {};
        // A closed home was closed by an earlier start, and everything made under it since came
        // under the mask: only a home found open needs the walk (the image cache can be large).
        if (::stat(root.constData(), &homeStat) == 0 && (homeStat.st_mode & (S_IRWXG | S_IRWXO))) {
            // The home first: once it is closed nothing below it can be reached by anyone else.
            ::chmod(root.constData(), S_IRWXU);
            // Inside, no link is followed; up to 16 folders of the path are held open at once.
            ::nftw(root.constData(), sandboxCloseEntry, 16, FTW_PHYS);
        }
    }
    for (const QString &dir : {documents(), caches(), preferences(), privateDocuments(), tmp()})
        QDir().mkpath(dir);
    // Qt keeps settings of its own (the file dialog's last folder, sidebar and view) in the
    // user's configuration folder unless told another place: they belong with the app's
    // preferences. Both formats, since which one Qt's own code names is Qt's choice.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, preferences());
    // On a display Qt keeps the GL programs it links (the player's conversion of video frames)
    // in the user's cache folder, and takes no other place for them. Without that cache each
    // run links them anew, which the GL driver's own shader cache makes cheap.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
}

QString Bundle::resourcesDir()
{
    const QString env = qEnvironmentVariable("BRIGHTWICK_RESOURCES");
    if (!env.isEmpty())
        return env;
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/resources");
        if (QFileInfo(beside).isDir())
            return beside;
    }
    return QStringLiteral(BW_SOURCE_DIR "/resources");
}

QString Bundle::pathForResource(const QString &name, const QString &ext)
{
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return {};
    QString file = name;
    if (!ext.isEmpty() && !name.endsWith(QLatin1Char('.') + ext))
        file += QLatin1Char('.') + ext;
    const QString path = resourcesDir() + QLatin1Char('/') + file;
    if (QFileInfo::exists(path))
        return path;
    // Artwork lives in resources/images; data files at the top.
    const QString image = resourcesDir() + QStringLiteral("/images/") + file;
    return QFileInfo::exists(image) ? image : QString();
}

} // namespace platform
