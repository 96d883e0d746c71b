/*
 * Checks the parts that tell the app about its surroundings or act on them: network state, device
 * traits, build data, opening of addresses and the session bus. Much of this rests on process-wide
 * settings and environment variables, so tests that change them reset, clear or restore them for
 * whatever runs next. The cases with several inputs are tables, walked row by row with the
 * expected answer beside the inputs.
 */
#include "platform/foundation/AppInfo.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/SessionBus.h"
#include "platform/foundation/UrlOpener.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using platform::Reachability;

namespace {

// gtest runs TearDown even after a failed assertion, so neither an override, a probe nor the
// offline switch can leak into later tests.
class ReachabilityTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Reachability::setOverride(std::nullopt);
        Reachability::setProbe({});
        qunsetenv("BRIGHTWICK_OFFLINE");
    }
};

} // namespace

TEST_F(ReachabilityTest, OfflineSwitchBeatsDetectionAndOverrideBeatsBoth)
{
    using S = Reachability::Status;
    // The override decides if there is one, then the switch, then the probe. In the fifth row the
    // switch says offline and the probe finds nothing, yet the Wi-Fi override wins. A switch of
    // "0" counts as not set, so the fourth row gets the probed Wi-Fi.
    const struct {
        const char *offline;
        std::optional<S> override;
        S probed;
        S expected;
    } cases[] = {
        {nullptr, std::nullopt, S::ReachableViaWWAN, S::ReachableViaWWAN},
        {nullptr, std::nullopt, S::NotReachable, S::NotReachable},
        {"1", std::nullopt, S::ReachableViaWiFi, S::NotReachable},
        {"0", std::nullopt, S::ReachableViaWiFi, S::ReachableViaWiFi},
        {"1", S::ReachableViaWiFi, S::NotReachable, S::ReachableViaWiFi},
        {nullptr, S::NotReachable, S::ReachableViaWiFi, S::NotReachable},
    };
    for (const auto &c : cases) {
        // Each input is set or removed on every pass; otherwise the "1" of the fifth row would
        // still be there for the sixth.
        if (c.offline)
            qputenv("BRIGHTWICK_OFFLINE", c.offline);
        else
            qunsetenv("BRIGHTWICK_OFFLINE");
        Reachability::setOverride(c.override);
        Reachability::setProbe([s = c.probed] { return s; });
        EXPECT_EQ(Reachability::status(), c.expected) << (c.offline ? c.offline : "-");
        // Everything but NotReachable counts as reachable, so the mobile connection of the first
        // row does too.
        EXPECT_EQ(Reachability::isReachable(), c.expected != S::NotReachable);
    }
}

TEST(DeviceTest, StartsAsThePhoneTheAppExpectsAndCanBeChanged)
{
    using platform::Device;
    EXPECT_EQ(Device::screenSize(), QSizeF(320, 568));
    EXPECT_EQ(Device::scale(), 2.0);
    // The mode is in pixels, the screen size in points: 320 x 568 at scale 2 gives 640 x 1136.
    EXPECT_EQ(Device::currentModeSize(), QSize(640, 1136));
    EXPECT_EQ(Device::systemVersion(), QStringLiteral("8.0"));
    EXPECT_TRUE(Device::machine().startsWith(QStringLiteral("iPhone")));
    EXPECT_FALSE(Device::hasCarrier());
    EXPECT_EQ(Device::preferredLanguages(), QStringList{QStringLiteral("zh-Hans")});

    Device::setCurrentModeSize(QSize(640, 960));
    Device::setCarrier(QStringLiteral("Norvanet"), QStringLiteral("460"), QStringLiteral("03"));
    EXPECT_EQ(Device::currentModeSize(), QSize(640, 960));
    EXPECT_TRUE(Device::hasCarrier());
    // The two codes are kept as strings, which preserves the leading zero: "460" and "03" join to
    // "46003", where numbers would lose it.
    EXPECT_EQ(Device::mobileCountryCode() + Device::mobileNetworkCode(), QStringLiteral("46003"));
    // The device values are static, so a changed mode or carrier would otherwise reach later
    // tests.
    Device::reset();
    EXPECT_EQ(Device::currentModeSize(), QSize(640, 1136));
    EXPECT_FALSE(Device::hasCarrier());
}

TEST(AppInfoTest, ComesFromTheBuild)
{
    // Exactly three numbers with dots between them: 1.2.3 passes, while 1.2 and 1.2.3b do not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(platform::AppInfo::shortVersion()).hasMatch());
    EXPECT_FALSE(platform::AppInfo::buildNumber().isEmpty());
    EXPECT_FALSE(platform::AppInfo::bundleIdentifier().isEmpty());
    EXPECT_FALSE(platform::AppInfo::displayName().isEmpty());
}

TEST(UrlOpenerTest, OpensOnlyWebPhoneMessageAndMailAddresses)
{
    using platform::UrlOpener;
    // Fatal on purpose: the test ends here, before the first openURL, if addresses would really be
    // opened.
    ASSERT_TRUE(UrlOpener::isRecording()) << "tests must never reach the desktop";
    UrlOpener::clearRecorded();
    // The handed-on address can differ from the one asked for: telprompt becomes tel and the
    // dashes go, so 400-800-1234 is passed on as 4008001234. An allowed scheme is not enough by
    // itself, since a web address without a host and a telprompt without a number are refused.
    const struct {
        const char *url;
        const char *handedOn; // nullptr: refused
    } cases[] = {
        {"http://www.example.com/brightwick/index.html", "http://www.example.com/brightwick/index.html"},
        {"https://store.example.com/app?id=1", "https://store.example.com/app?id=1"},
        {"tel:10086", "tel:10086"},
        {"telprompt://400-800-1234", "tel:4008001234"},
        {"sms:13800000000", "sms:13800000000"},
        {"mailto:a@example.com", "mailto:a@example.com"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"itms-services://?action=download-manifest", nullptr},
        {"telprompt://", nullptr},
        {"http://", nullptr},
        {"", nullptr},
    };
    QList<QUrl> expected;
    for (const auto &c : cases) {
        const QUrl url(QString::fromUtf8(c.url));
        EXPECT_EQ(UrlOpener::canOpenURL(url), c.handedOn != nullptr) << c.url;
        EXPECT_EQ(UrlOpener::openURL(url), c.handedOn != nullptr) << c.url;
        if (c.handedOn)
            expected << QUrl(QString::fromUtf8(c.handedOn));
    }
    // Comparing the full list proves that refused addresses leave no entry, that order is kept and
    // that canOpenURL records nothing, as it would double each accepted one.
    EXPECT_EQ(UrlOpener::recorded(), expected);
    UrlOpener::clearRecorded();
}

// The sanitized app calls this first thing: a bus that is set up is kept, and with none libdbus
// is given an address with nothing behind it instead of starting a bus itself.
TEST(SessionBusTest, NoBusSetUpIsPointedNowhereAndOneSetUpIsKept)
{
    QTemporaryDir withBus;
    QTemporaryDir withoutBus;
    ASSERT_TRUE(withBus.isValid() && withoutBus.isValid());
    // An empty ordinary file is enough: a bus counts as set up when something named "bus" is in
    // the runtime directory. The temporary QFile closes at the end of the statement and the file
    // stays.
    ASSERT_TRUE(QFile(withBus.filePath(QStringLiteral("bus"))).open(QIODevice::WriteOnly));
    const QByteArray savedAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    // Rows of the table point into this array, so it has to outlive them.
    const QByteArray nowhere = platform::SessionBus::nowhereAddress().toUtf8();
    // The last row shows that an address set to an empty string is treated like none at all.
    const struct {
        const char *address; // null: unset
        QString runtime;     // empty: unset
        const char *expected; // null: still unset
    } cases[] = {
        {"unix:path=/run/user/1000/bus", withoutBus.path(), "unix:path=/run/user/1000/bus"},
        {nullptr, withBus.path(), nullptr},
        {nullptr, withoutBus.path(), nowhere.constData()},
        {nullptr, QString(), nowhere.constData()},
        {"", withoutBus.path(), nowhere.constData()},
    };
    for (const auto &c : cases) {
        if (c.address)
            qputenv("DBUS_SESSION_BUS_ADDRESS", c.address);
        else
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (c.runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", c.runtime.toUtf8());
        platform::SessionBus::preventAutolaunch();
        const std::string where = std::string(c.address ? c.address : "(unset)") + " in " + c.runtime.toStdString();
        if (c.expected) {
            EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray(c.expected)) << where;
        } else {
            // With a bus in the runtime directory the variable is left alone, since libdbus looks
            // there by itself.
            EXPECT_FALSE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) << where;
        }
        // Holds for the nowhere address as well, so a true answer means the matter is settled, not
        // that a bus will reply.
        EXPECT_TRUE(platform::SessionBus::isSetUp()) << where;
    }
    // Every check after the first change is an EXPECT, so the loop ends and the old values come
    // back even when a row fails. A null saved value means the variable was unset, and it is
    // removed again instead of being set to an empty string.
    for (const auto &[name, saved] : {std::pair{"DBUS_SESSION_BUS_ADDRESS", savedAddress}, std::pair{"XDG_RUNTIME_DIR", savedRuntime}}) {
        if (saved.isNull())
            qunsetenv(name);
        else
            qputenv(name, saved);
    }
}
