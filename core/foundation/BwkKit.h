#pragma once

// The product kit: parameter lookup, the build's target code, transaction and trade
// numbers, the operator-user test and the province (platform) of the last login, kept in
// the keychain item "userPlatform". Static functions only.

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

class BwkKit {
public:
    BwkKit() = delete;

    // The "ParamValue" of the first dictionary whose "ParamId" is a text equal to `paramId`;
    // invalid when none is.
    static QVariant paramValueWithArray(const QVariantList &array, const QString &paramId);
    // The build's target code; other parts compare it with 9002001.
    // The build's edition (9002001 operator, else store); tests may set another.
    static qint64 appTargetCode();
    static void setAppTargetCode(std::optional<qint64> code);
    // A transaction number: a new UUID without "-" (32 upper-case hex digits).
    static QString getStreamingNo();
    // The local time as "yyyyMMddHHmmssSSS".
    static QString tradeNo();
    static std::optional<QString> carrierName();
    static std::optional<QString> carrierCode();
    // True for the operator's name in either spelling, for its codes, and whenever the name
    // or the code is unknown (no SIM).
    static bool isNorvanetUserFromCarrierName(const std::optional<QString> &name, const std::optional<QString> &code);
    // The province code of the last successful login; empty before any.
    static QString savedUserPlatform();
    static void saveUserPlatform(const QVariant &platform);
};
