/*
 * Looks up parameters in lists of dictionaries, makes transaction and trade numbers, tests the
 * SIM's operator and remembers the last login's province. Formatting and conversion are left to
 * CommonKit and HXJModel. The province lives in one keychain item shared by the save and read
 * functions, and the target code can be overridden for the whole process.
 */
#include "core/foundation/BwkKit.h"

#include "core/foundation/CommonKit.h"
#include "core/foundation/HXJModel.h"
#include "core/foundation/StringKit.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/KeychainItem.h"

#include <QDateTime>

namespace {

const QString kUserPlatformItem = QStringLiteral("userPlatform");

} // namespace

QVariant BwkKit::paramValueWithArray(const QVariantList &array, const QString &paramId)
{
    for (const QVariant &entry : array) {
        const std::optional<QVariantMap> dict = HXJModel::toDictionaryWithJsonValue(entry);
        if (!dict)
            continue;
        const QVariant id = dict->value(QStringLiteral("ParamId"));
        // The type is tested first because toString() would turn a number into text: the number 7
        // must not match the paramId "7".
        if (id.metaType().id() == QMetaType::QString && id.toString() == paramId)
            return dict->value(QStringLiteral("ParamValue"));
    }
    return {};
}

QString BwkKit::getStreamingNo()
{
    return CommonKit::getUUIDNoSeparator();
}

QString BwkKit::tradeNo()
{
    return CommonKit::stringWithDate(QDateTime::currentDateTime(), QStringLiteral("yyyyMMddHHmmssSSS"));
}

std::optional<QString> BwkKit::carrierName()
{
    return CommonKit::carrierName();
}

std::optional<QString> BwkKit::carrierCode()
{
    return CommonKit::carrierCode();
}

bool BwkKit::isNorvanetUserFromCarrierName(const std::optional<QString> &name, const std::optional<QString> &code)
{
    // An empty optional equals none of these texts, so the unknown cases are listed apart. Another
    // operator's name with code 46000 gives false; the same name with no code gives true.
    return name == QStringLiteral("Norvanet") || name == QStringLiteral("NORVANET") || code == QStringLiteral("46011")
        || code == QStringLiteral("46003") || !code || !name;
}

QString BwkKit::savedUserPlatform()
{
    return HXJModel::toStringWithJsonValue(platform::KeychainItem(kUserPlatformItem).account());
}

void BwkKit::saveUserPlatform(const QVariant &platform)
{
    platform::KeychainItem(kUserPlatformItem).setAccount(StringKit::ifNilToString(platform));
}

namespace {
// Empty means the build's own code applies; setting std::nullopt goes back to it.
std::optional<qint64> bwkKitTargetOverride;
} // namespace

qint64 BwkKit::appTargetCode()
{
    return bwkKitTargetOverride.value_or(platform::Config::appTargetCode());
}

void BwkKit::setAppTargetCode(std::optional<qint64> code)
{
    bwkKitTargetOverride = code;
}
