#pragma once

// The general kit: fixed date formats, MD5 and UUID texts, app and system versions, device
// and screen facts, small drawing helpers, the phone-number check and the province host
// switch. Static functions only.

#include "core/foundation/TransitionAnimation.h"

#include <QColor>
#include <QDateTime>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

struct QMetaObject;
class QObject;

namespace platform {
class Image;
class View;
} // namespace platform

class CommonKit {
public:
    CommonKit() = delete;

    // Fixed formats in local time on the Gregorian calendar; a null text for an invalid date.
    static QString yyyyMMddHHmmssWithDate(const QDateTime &date);     // "yyyy-MM-dd HH:mm:ss"
    static QString yyyyMMddWithDate(const QDateTime &date);           // "yyyy-MM-dd"
    static QString yyyyMMddHHmmssTimestampWithDate(const QDateTime &date); // "yyyyMMddHHmmss"
    static QString HHmmWithDate(const QDateTime &date);               // "HH:mm"
    // The same texts for milliseconds since 1970-01-01 00:00 UTC.
    static QString yyyyMMddHHmmss(qint64 milliseconds);
    static QString yyyyMMdd(qint64 milliseconds);
    static QString yyyyMMddHHmmssTimestamp(qint64 milliseconds);
    // Parses local-time text in a date pattern ("yyyy-MM-dd HH:mm:ss", "yyyyMMddHHmmssSSS");
    // an invalid date when the text does not match.
    static QDateTime dateString(const QString &text, const QString &pattern);
    // `date` in a date pattern of the same kind, in local time.
    static QString stringWithDate(const QDateTime &date, const QString &pattern);

    // 32 upper-case hex digits of the MD5 of the UTF-8 bytes before the first zero byte.
    static QString getMD5(const QString &text);
    // A new random UUID, upper case, 8-4-4-4-12.
    static QString getUUID();
    // The same without "-": 32 upper-case hex digits.
    static QString getUUIDNoSeparator();

    static QString bundleVersion();
    static QString bundleBuild();
    // bundleVersion "." bundleBuild.
    static QString fullVersion();
    static QString bundleIdentifier();
    static QString bundleDisplayName();
    static QString bundleName();
    // a.b.c -> a*1000000 + b*1000 + c; parts after the third are ignored; nil gives 0.
    static qint64 verStrToInt(const QVariant &version);
    // The system version as a version integer, computed once.
    static qint64 iosVer();
    // bundleVersion as a version integer, computed once.
    static qint64 appVer();

    // The SIM's carrier name without line breaks, or nothing without carrier information.
    static std::optional<QString> carrierName();
    // Mobile country code followed by network code ("46003"), or nothing.
    static std::optional<QString> carrierCode();
    // The first preferred language, read once; empty when there is none.
    static QString preferredLanguage();
    static bool isEnLanguage();
    static bool isCnLanguage();
    static bool isDebugMode() { return false; }
    static bool isSimulatorEnv() { return false; }
    static void clearApplicationIconBadgeNumber();

    // The main screen's height in points, read once a positive value is seen.
    static double screenHeight();
    static double screenAvailableHeight() { return screenHeight(); }
    static QRectF screenAvailableWindowFrame();
    static QRectF screenAvailableFrame() { return screenAvailableWindowFrame(); }
    // Not a tablet and a screen at least 568 points high.
    static bool isIPhone5Type();

    // nil or the JSON null.
    static bool isNil(const QVariant &object);
    static QString className(const QMetaObject &metaObject);
    // A deep copy made by streaming the value out and reading it back (invalid when the
    // value cannot be streamed).
    static QVariant objectWithSerializedObject(const QVariant &object);
    // Builds the named layout for `owner` and answers it when it is a T; otherwise the
    // built tree is discarded and the answer is null.
    template <class T>
    static T *loadObjectFromNibName(const QString &name, QObject *owner = nullptr)
    {
        platform::View *root = loadLayout(name, owner);
        T *match = dynamic_cast<T *>(root);
        if (!match)
            discardLayout(root);
        return match;
    }

    // A named image stretched with the given left and top caps (the right and bottom caps
    // leave one point in the middle), as stretchable images are made on a phone.
    static platform::Image imageStretchWithName(const QString &name, qint64 left, qint64 top);
    // A 10 x 10 point image of one colour at the screen's scale, stretchable (caps of 1).
    static platform::Image colorImage(const QColor &color);
    // The round badge look: a white border, a soft shadow of the given colour.
    static void iosNoticeCountStyle(platform::View *view, const QColor &shadowColor);
    // Reveal from the right over 0.5 s, staying on its last frame until removed.
    static TransitionAnimation animationWithFromRightAndFade();

    // The JSON converters under their older names; identical to HXJModel's.
    static QString toStringWithJsonValue(const QVariant &value);
    static std::optional<QVariantMap> toDictionyWithJsonValue(const QVariant &value);
    static std::optional<QVariantList> toArrWithJsonValue(const QVariant &value);
    static qint64 toIntegerWithJsonValue(const QVariant &value);
    static qint64 toInt64WithJsonValue(const QVariant &value);
    static double toDoubleWithJsonValue(const QVariant &value);
    static bool toBOOLWithJsonValue(const QVariant &value);

    // 3 to 20 decimal digits, nothing else.
    static bool isPhone(const QVariant &text);

    // Province host switch. The login-state store supplies its two province codes
    // (second province code, province code) through the provider; without one no
    // province is known and nothing is switched.
    using ProvinceCodesProvider = std::function<std::pair<QString, QString>()>;
    static void setProvinceCodesProvider(ProvinceCodesProvider provider);
    static bool isGSProvinceCode();
    // SOAP and upload URLs: the first SOAP base URL becomes the second one.
    static QString isGSProvinceCodeToUrlStr(const QString &url);
    // JSON API URLs: the first JSON base URL (with its port) becomes the second one.
    static QString isGSProvinceCodeToJavaUrlStr(const QString &url);

private:
    static platform::View *loadLayout(const QString &name, QObject *owner);
    static void discardLayout(platform::View *view);
};
