#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/MemoryKeychainBackend.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SystemKeychainBackend.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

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

// Run only as the child of the test below, with no session bus to be had: items live for the
// run and the keychain library (with the secret service library under it) is never opened.
TEST(SystemKeychainChild, DISABLED_NoSessionBus)
{
    auto backend = std::make_shared<platform::SystemKeychainBackend>(QStringLiteral("com.brightwick.keychain-test"));
    Keychain::setBackend(backend);
    KeychainItem item(QStringLiteral("deviceid"));
    item.setAccount(QStringLiteral("ABCDEF"));
    EXPECT_EQ(item.lastStatus(), KeychainStatus::Ok);
    EXPECT_EQ(KeychainItem(QStringLiteral("deviceid")).account(), QStringLiteral("ABCDEF"));
    EXPECT_TRUE(backend->isRunOnly());
    Keychain::setBackend(nullptr);
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    for (const char *library : {"keychain", "libsecret"}) {
        EXPECT_FALSE(mapped.contains(library)) << library;
    }
}

TEST(SystemKeychainTest, WithNoSessionBusToBeHadTheKeychainLibraryStaysClosed)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // Nor a dbus-launch to start a bus.
    env.insert(QStringLiteral("PATH"), runtime.path());
    const testsupport::ChildTestRun child = testsupport::runOwnTest(QStringLiteral("SystemKeychainChild.DISABLED_NoSessionBus"), env);
    ASSERT_TRUE(child.finished);
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_TRUE(child.passedOne()) << child.output.toStdString();
}

// Run only as the child of the test below, inside a private session bus with an unlocked
// secret service: writes an item through the system keychain and reads it back through
// a second backend, as a second run of the app would.
TEST(SystemKeychainChild, DISABLED_RoundTrip)
{
    const QString service = QStringLiteral("com.brightwick.keychain-test");
    {
        platform::SystemKeychainBackend first(service);
        Keychain::setBackend(std::shared_ptr<platform::KeychainBackend>(&first, [](auto *) {}));
        // Work queued before a keychain call must not run inside it.
        bool queuedRan = false;
        platform::Dispatch::main([&] { queuedRan = true; });
        KeychainItem item(QStringLiteral("deviceid"));
        item.setAccount(QStringLiteral("ABCDEF"));
        item.setValueData(QByteArray("\x00secret", 7));
        EXPECT_EQ(item.lastStatus(), KeychainStatus::Ok);
        EXPECT_FALSE(queuedRan);
        EXPECT_TRUE(testsupport::waitFor([&] { return queuedRan; }));
        EXPECT_FALSE(first.isRunOnly());
        Keychain::setBackend(nullptr);
    }
    platform::SystemKeychainBackend second(service);
    Keychain::setBackend(std::shared_ptr<platform::KeychainBackend>(&second, [](auto *) {}));
    KeychainItem again(QStringLiteral("deviceid"));
    EXPECT_EQ(again.account(), QStringLiteral("ABCDEF"));
    EXPECT_EQ(again.valueData(), QByteArray("\x00secret", 7));
    again.resetKeychainItem();
    EXPECT_EQ(again.lastStatus(), KeychainStatus::Ok);
    EXPECT_TRUE(KeychainItem(QStringLiteral("deviceid")).account().isEmpty());
    EXPECT_FALSE(second.isRunOnly());
    Keychain::setBackend(nullptr);
}

TEST(SystemKeychainTest, KeepsItemsInARealSecretServiceAcrossRuns)
{
    const QString session = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (session.isEmpty() || keyring.isEmpty())
        GTEST_SKIP() << "needs dbus-run-session and gnome-keyring-daemon";
    // The keyring daemon keeps its files under the data folder: give it a private one.
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(session, {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                          QStringLiteral("eval \"$(printf pw | gnome-keyring-daemon --unlock --components=secrets)\"; "
                                         "exec \"$0\" --gtest_also_run_disabled_tests "
                                         "--gtest_filter=SystemKeychainChild.DISABLED_RoundTrip"),
                          QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(child.waitForFinished(-1));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("this run only"))) << output.toStdString();
}
