#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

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
