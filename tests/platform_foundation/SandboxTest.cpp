#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>

using testsupport::SandboxTest;

TEST_F(SandboxTest, LaysOutThePhoneFolders)
{
    using platform::Sandbox;
    EXPECT_EQ(Sandbox::home(), QDir::cleanPath(homePath()));
    for (const QString &dir : {Sandbox::documents(), Sandbox::caches(), Sandbox::preferences(),
                               Sandbox::privateDocuments(), Sandbox::tmp()}) {
        EXPECT_TRUE(dir.startsWith(Sandbox::home())) << dir.toStdString();
        EXPECT_TRUE(QFileInfo(dir).isDir()) << dir.toStdString();
    }
    EXPECT_EQ(Sandbox::caches(), Sandbox::home() + QStringLiteral("/Library/Caches"));
}

// Qt's own settings (its file dialog's) are written with the app's preferences, and its GL
// program cache, which it would keep in the user's cache folder, is off.
TEST_F(SandboxTest, QtsOwnFilesStayInTheHome)
{
    using platform::Sandbox;
    QSettings dialogSettings(QSettings::UserScope, QStringLiteral("QtProject"));
    dialogSettings.setValue(QStringLiteral("FileDialog/lastVisited"), QStringLiteral("file:///tmp"));
    dialogSettings.sync();
    EXPECT_EQ(dialogSettings.status(), QSettings::NoError);
    EXPECT_EQ(QFileInfo(dialogSettings.fileName()).absolutePath(), Sandbox::preferences());
    EXPECT_TRUE(QFileInfo::exists(Sandbox::preferences() + QStringLiteral("/QtProject.conf")));
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DisableShaderDiskCache));
}

namespace {

mode_t sandboxTestMode(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(-1);
}

} // namespace

// A home an earlier run (or a copy) left open to the group or to everyone is closed at start,
// also when it is named through a link; links inside are not followed out of it, and what
// the process makes afterwards is its owner's alone although it began with a umask of 022.
TEST(SandboxHomeTest, AnOpenHomeIsClosedAtStartAndNewFilesStayPrivate)
{
    using platform::Sandbox;
    const struct {
        const char *path;
        bool folder;
        mode_t before, after;
    } entries[] = {
        {"", true, 0755, 0700},
        {"Documents", true, 0775, 0700},
        {"Documents/SettingData.plist", false, 0644, 0600},
        {"Documents/group-only", false, 0640, 0600},
        {"Library", true, 0711, 0700},
        {"Library/Caches", true, 0755, 0700},
        {"Library/Caches/Images", true, 0777, 0700},
        {"Library/Caches/Images/picture", false, 0666, 0600},
        {"Library/Caches/Images/others-only", false, 0604, 0600},
        {"Library/Private Documents", true, 0700, 0700},
        {"Library/Private Documents/clip.mp3", false, 0600, 0600},
        {"Library/Private Documents/run", false, 0755, 0700},
        {"tmp", true, 0750, 0700},
    };
    const QString earlierHome = Sandbox::home();
    for (const bool throughLink : {false, true}) {
        SCOPED_TRACE(throughLink ? "home named through a link" : "home named itself");
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        const QString real = base.path() + QStringLiteral("/home");
        ::umask(022);
        for (const auto &entry : entries) {
            const QString path = real + QLatin1Char('/') + QString::fromUtf8(entry.path);
            if (entry.folder) {
                ASSERT_TRUE(QDir().mkpath(path));
            } else {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), entry.before), 0);
        }
        // Someone else's file the home links to keeps its mode.
        const QString outside = base.path() + QStringLiteral("/outside.txt");
        {
            QFile file(outside);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0644), 0);
        ASSERT_TRUE(QFile::link(outside, real + QStringLiteral("/Documents/link")));
        const QString named = throughLink ? base.path() + QStringLiteral("/named") : real;
        if (throughLink) {
            ASSERT_TRUE(QFile::link(real, named));
        }

        Sandbox::setHome(named);
        Sandbox::ensureLayout();

        for (const auto &entry : entries)
            EXPECT_EQ(sandboxTestMode(real + QLatin1Char('/') + QString::fromUtf8(entry.path)), entry.after) << entry.path;
        EXPECT_EQ(sandboxTestMode(outside), mode_t(0644));
        // A folder the layout adds, and files and folders made later, the plain way and by a
        // save through a temporary file.
        EXPECT_EQ(sandboxTestMode(real + QStringLiteral("/Library/Preferences")), mode_t(0700));
        ASSERT_TRUE(QDir().mkpath(Sandbox::caches() + QStringLiteral("/new/deeper")));
        EXPECT_EQ(sandboxTestMode(real + QStringLiteral("/Library/Caches/new")), mode_t(0700));
        EXPECT_EQ(sandboxTestMode(real + QStringLiteral("/Library/Caches/new/deeper")), mode_t(0700));
        QFile plain(Sandbox::documents() + QStringLiteral("/plain"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.close();
        EXPECT_EQ(sandboxTestMode(plain.fileName()), mode_t(0600));
        QSaveFile saved(Sandbox::documents() + QStringLiteral("/saved"));
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
        saved.write("x");
        ASSERT_TRUE(saved.commit());
        EXPECT_EQ(sandboxTestMode(saved.fileName()), mode_t(0600));
    }
    Sandbox::setHome(earlierHome);
}

TEST(BundleTest, FindsShippedResourcesAndRefusesEscapes)
{
    using platform::Bundle;
    EXPECT_FALSE(Bundle::pathForResource(QStringLiteral("province_gps"), QStringLiteral("json")).isEmpty());
    EXPECT_TRUE(Bundle::pathForResource(QStringLiteral("no-such-resource"), QStringLiteral("png")).isEmpty());
    EXPECT_TRUE(Bundle::pathForResource(QStringLiteral("../CMakeLists"), QStringLiteral("txt")).isEmpty());
}

TEST(ConfigTest, EnvironmentMovesAServerToLoopback)
{
    using platform::Config;
    using platform::Server;
    EXPECT_EQ(Config::envName(Server::Json2), QStringLiteral("BRIGHTWICK_URL_JSON2"));
    qputenv("BRIGHTWICK_URL_SOAP", "http://127.0.0.1:4567/");
    EXPECT_EQ(Config::baseUrl(Server::Soap), QStringLiteral("http://127.0.0.1:4567"));
    qunsetenv("BRIGHTWICK_URL_SOAP");
    EXPECT_TRUE(Config::baseUrl(Server::Soap).startsWith(QStringLiteral("http://")));
    EXPECT_NE(Config::baseUrl(Server::Soap), Config::baseUrl(Server::Soap2));
}

// Every address of a server is its base and a path with one "/" between them, whichever of
// the two brings the slash; a path's own query and a route written with two slashes stay.
TEST(ConfigTest, AnAddressIsTheBaseAndThePathWithOneSlashBetween)
{
    using platform::Config;
    using platform::Server;
    const struct {
        const char *base;
        const char *path;
        const char *address;
    } cases[] = {
        {"http://www.brightwick.example", "brightwick/index.html", "http://www.brightwick.example/brightwick/index.html"},
        {"http://www.brightwick.example", "/brightwick/index.html", "http://www.brightwick.example/brightwick/index.html"},
        {"http://www.brightwick.example/", "brightwick/index.html", "http://www.brightwick.example/brightwick/index.html"},
        {"http://www.brightwick.example//", "/brightwick/index.html", "http://www.brightwick.example/brightwick/index.html"},
        {"http://127.0.0.1:4567/", "/cn/lookup?id=", "http://127.0.0.1:4567/cn/lookup?id="},
        {"http://127.0.0.1:4567", "share.do?pkId=7&next=/a/b", "http://127.0.0.1:4567/share.do?pkId=7&next=/a/b"},
        {"http://127.0.0.1:4567/ws", "?wsdl", "http://127.0.0.1:4567/ws?wsdl"},
        {"http://127.0.0.1:8080", "//MicroPortal/getMicroPortalUrl", "http://127.0.0.1:8080//MicroPortal/getMicroPortalUrl"},
        {"http://127.0.0.1:8080/", "", "http://127.0.0.1:8080"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.path);
        EXPECT_EQ(Config::joinedUrl(QString::fromUtf8(c.base), QString::fromUtf8(c.path)).toStdString(), c.address);
        // A configured server's base is joined the same way, whatever slash its setting ends in.
        qputenv("BRIGHTWICK_URL_DOWNLOAD", c.base);
        EXPECT_EQ(Config::url(Server::Download, QString::fromUtf8(c.path)).toStdString(), c.address);
    }
    qunsetenv("BRIGHTWICK_URL_DOWNLOAD");
}
