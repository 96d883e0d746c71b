/*
 * Checks parameter lookup, generated numbers, the carrier rule, the stored platform code and the
 * device facts. Several tests replace device or keychain state shared by the whole process; there
 * is no fixture, so each of them puts that state back in its own last lines. Within such a test
 * every check depends on the setter called just before it, so the steps cannot be reordered.
 */
#include "core/foundation/BwkKit.h"
#include "core/foundation/CommonKit.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/MemoryKeychainBackend.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

TEST(BwkKit, ParamLookupTakesTheFirstExactMatch)
{
    // The first three entries must be passed over without an error: one is not a map, one has no
    // id, and one has a number as its id. The two "Tel" entries then show that the earlier one
    // wins.
    const QVariantList params{
        QStringLiteral("not a dictionary"),
        QVariantMap{{QStringLiteral("ParamValue"), QStringLiteral("no id")}},
        QVariantMap{{QStringLiteral("ParamId"), 7}, {QStringLiteral("ParamValue"), QStringLiteral("number id")}},
        QVariantMap{{QStringLiteral("ParamId"), QStringLiteral("Tel")}, {QStringLiteral("ParamValue"), QStringLiteral("first")}},
        QVariantMap{{QStringLiteral("ParamId"), QStringLiteral("Tel")}, {QStringLiteral("ParamValue"), QStringLiteral("second")}},
    };
    EXPECT_EQ(BwkKit::paramValueWithArray(params, QStringLiteral("Tel")), QVariant(QStringLiteral("first")));
    EXPECT_FALSE(BwkKit::paramValueWithArray(params, QStringLiteral("tel")).isValid());
    // The id 7 is stored as a number and does not match the text "7", so a match needs the same
    // type as well as the same value.
    EXPECT_FALSE(BwkKit::paramValueWithArray(params, QStringLiteral("7")).isValid());
    EXPECT_FALSE(BwkKit::paramValueWithArray({}, QStringLiteral("Tel")).isValid());
}

TEST(BwkKit, TransactionAndTradeNumbers)
{
    static const QRegularExpression hex32(QStringLiteral("\\A[0-9A-F]{32}\\z"));
    const QString a = BwkKit::getStreamingNo();
    EXPECT_TRUE(hex32.match(a).hasMatch());
    EXPECT_NE(a, BwkKit::getStreamingNo());

    // The clock is read on both sides of the call. The number carries milliseconds (4+2+2+2+2+2+3
    // = 17 digits), so the parsed time loses nothing and must lie within the two readings, ends
    // included.
    const QDateTime before = QDateTime::currentDateTime();
    const QString trade = BwkKit::tradeNo();
    const QDateTime after = QDateTime::currentDateTime();
    ASSERT_EQ(trade.size(), 17);
    const QDateTime parsed = CommonKit::dateString(trade, QStringLiteral("yyyyMMddHHmmssSSS"));
    ASSERT_TRUE(parsed.isValid()) << trade.toStdString();
    EXPECT_GE(parsed, before);
    EXPECT_LE(parsed, after);
}

TEST(BwkKit, OperatorUserTest)
{
    using Opt = std::optional<QString>;
    // A missing name or a missing code is enough for true. With both present, the name or the code
    // has to match: the lower-case name with 46000 fails, so the name is not compared without
    // regard to case, while 46011 passes under a foreign name.
    const std::tuple<Opt, Opt, bool> cases[] = {
        {QStringLiteral("Norvanet"), QStringLiteral("46000"), true},
        {QStringLiteral("NORVANET"), QStringLiteral("46000"), true},
        {QStringLiteral("norvanet"), QStringLiteral("46000"), false},
        {QStringLiteral("Other"), QStringLiteral("46011"), true},
        {QStringLiteral("Other"), QStringLiteral("46003"), true},
        {QStringLiteral("Other"), std::nullopt, true},
        {std::nullopt, QStringLiteral("46000"), true},
        {std::nullopt, std::nullopt, true},
        {QStringLiteral("Other"), QStringLiteral("46000"), false},
    };
    for (const auto &[name, code, expected] : cases)
        EXPECT_EQ(BwkKit::isNorvanetUserFromCarrierName(name, code), expected) << name.value_or("nil").toStdString();
}

TEST(BwkKit, CarrierFromTheDevice)
{
    platform::Device::reset();
    EXPECT_FALSE(BwkKit::carrierName().has_value());
    EXPECT_FALSE(BwkKit::carrierCode().has_value());
    // The line break is removed from the name, and the code is the two parts joined: "460" + "03"
    // gives "46003".
    platform::Device::setCarrier(QStringLiteral("Carrier\nOne"), QStringLiteral("460"), QStringLiteral("03"));
    EXPECT_EQ(BwkKit::carrierName(), QStringLiteral("CarrierOne"));
    EXPECT_EQ(CommonKit::carrierCode(), QStringLiteral("46003"));
    platform::Device::setCarrier(QString(), QStringLiteral("460"), QString());
    EXPECT_FALSE(CommonKit::carrierName().has_value());
    EXPECT_EQ(CommonKit::carrierCode(), QStringLiteral("460"));
    platform::Device::reset();
}

TEST(BwkKit, SavedPlatformLivesInTheKeychain)
{
    // The in-memory backend starts empty and keeps the test away from stored data.
    platform::Keychain::setBackend(std::make_shared<platform::MemoryKeychainBackend>());
    EXPECT_EQ(BwkKit::savedUserPlatform(), QString());
    // Qt treats a null and an empty QString as equal, so this second check is what shows that the
    // result is empty and not null.
    EXPECT_FALSE(BwkKit::savedUserPlatform().isNull());
    BwkKit::saveUserPlatform(QStringLiteral("62000000"));
    EXPECT_EQ(BwkKit::savedUserPlatform(), QStringLiteral("62000000"));
    BwkKit::saveUserPlatform(QVariant::fromValue(nullptr));
    EXPECT_EQ(BwkKit::savedUserPlatform(), QString());
    platform::Keychain::setBackend(nullptr);
}

TEST(CommonKitDevice, ScreenAndSystemFacts)
{
    EXPECT_EQ(CommonKit::iosVer(), CommonKit::verStrToInt(platform::Device::systemVersion()));
    // No device value is set before this line, so it relies on the defaults and on earlier tests
    // having reset the device.
    EXPECT_DOUBLE_EQ(CommonKit::screenHeight(), 568);
    EXPECT_TRUE(CommonKit::isIPhone5Type());
    // The height is still 568 here, so the machine name alone turns the answer to false.
    platform::Device::setMachine(QStringLiteral("iPad2,1"));
    EXPECT_FALSE(CommonKit::isIPhone5Type());
    platform::Device::setMachine(QStringLiteral("iPhone3,1"));
    platform::Device::setScreenSize(QSizeF(320, 480));
    EXPECT_FALSE(CommonKit::isIPhone5Type());
    platform::Device::reset();
    EXPECT_TRUE(CommonKit::isCnLanguage());
    EXPECT_FALSE(CommonKit::isEnLanguage());
    EXPECT_FALSE(CommonKit::isDebugMode());
}

} // namespace
