#include "platform/foundation/Keychain.h"
#include "platform/foundation/MemoryKeychainBackend.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SystemKeychainBackend.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

#include <memory>

using platform::Keychain;
using platform::KeychainItem;
using platform::KeychainStatus;
using platform::MemoryKeychainBackend;

namespace {

class KeychainTest : public ::testing::Test {
protected:
    void SetUp() override { Keychain::setBackend(store); }
    void TearDown() override { Keychain::setBackend(nullptr); }
    std::shared_ptr<MemoryKeychainBackend> store = std::make_shared<MemoryKeychainBackend>();
};

QStringList captured;
void captureMessages(QtMsgType, const QMessageLogContext &, const QString &message)
{
    captured << message;
}

bool anyFileContains(const QString &root, const QByteArray &needle)
{
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.size() < 4 * 1024 * 1024 && file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            return true;
    }
    return false;
}

} // namespace

TEST_F(KeychainTest, ItemsWithTheSameIdentifierShareTheirAttributes)
{
    KeychainItem writer(QStringLiteral("deviceid"));
    writer.setAccount(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    writer.setService(QStringLiteral("svc"));
    writer.setValueData(QByteArray("secret\0bytes", 12));
    EXPECT_EQ(writer.lastStatus(), KeychainStatus::Ok);

    const KeychainItem reader(QStringLiteral("deviceid"));
    EXPECT_EQ(reader.account(), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    EXPECT_EQ(reader.service(), QStringLiteral("svc"));
    EXPECT_EQ(reader.valueData(), QByteArray("secret\0bytes", 12));

    const KeychainItem grouped(QStringLiteral("deviceid"), QStringLiteral("group"));
    EXPECT_TRUE(grouped.account().isEmpty()) << "an access group is a separate item";
    EXPECT_TRUE(KeychainItem(QStringLiteral("other")).valueData().isEmpty());
}

TEST_F(KeychainTest, ResetEmptiesTheItem)
{
    KeychainItem item(QStringLiteral("login"));
    item.setAccount(QStringLiteral("13800000000"));
    item.setValueData("pw");
    item.resetKeychainItem();
    EXPECT_EQ(item.lastStatus(), KeychainStatus::Ok);
    EXPECT_TRUE(item.account().isEmpty());
    EXPECT_TRUE(item.valueData().isEmpty());
    EXPECT_EQ(store->count(), 0);
    item.resetKeychainItem();
    EXPECT_EQ(item.lastStatus(), KeychainStatus::Ok) << "resetting a missing item is no error";
}

TEST_F(KeychainTest, ItemsOutliveAnInProcessRestart)
{
    KeychainItem(QStringLiteral("deviceid")).setAccount(QStringLiteral("ABC"));
    Keychain::setBackend(std::make_shared<MemoryKeychainBackend>());
    EXPECT_TRUE(KeychainItem(QStringLiteral("deviceid")).account().isEmpty()) << "another device's keychain";
    Keychain::setBackend(store);
    EXPECT_EQ(KeychainItem(QStringLiteral("deviceid")).account(), QStringLiteral("ABC"));
}

TEST(SystemKeychainTest, WithoutASecretServiceItemsLiveForTheRunAndTheAppSaysSoOnce)
{
    // No session bus, as on a headless machine: every qtkeychain job fails at once.
    const QByteArray savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bw-no-bus");
    captured.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessages);

    const QByteArray secret("s3cr3t-value-for-the-keychain-test");
    auto backend = std::make_shared<platform::SystemKeychainBackend>(QStringLiteral("com.brightwick.keychain-test"));
    Keychain::setBackend(backend);
    {
        KeychainItem item(QStringLiteral("password"));
        EXPECT_TRUE(item.valueData().isEmpty());
        item.setAccount(QStringLiteral("13800000000"));
        item.setValueData(secret);
        EXPECT_EQ(item.lastStatus(), KeychainStatus::Ok);
        EXPECT_EQ(KeychainItem(QStringLiteral("password")).valueData(), secret);
        item.resetKeychainItem();
        EXPECT_TRUE(KeychainItem(QStringLiteral("password")).account().isEmpty());
        item.setValueData(secret);
    }
    Keychain::setBackend(nullptr);
    qInstallMessageHandler(previous);
    if (savedBus.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", savedBus);

    EXPECT_TRUE(backend->isRunOnly());
    const QStringList notices = captured.filter(QStringLiteral("this run only"));
    EXPECT_EQ(notices.size(), 1) << captured.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(captured.join(QLatin1Char('\n')).toUtf8().contains(secret));
    EXPECT_FALSE(anyFileContains(platform::Sandbox::home(), secret));
    EXPECT_FALSE(anyFileContains(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), secret))
        << "no insecure fallback file";
}
