/*
 * Collects the app's shared helpers: dates, hashes and UUIDs, version and carrier lookup,
 * stretchable images, JSON value conversion and province-dependent server addresses. Date
 * functions that take a pattern translate it through qtFormat first, while the fixed ones already
 * hold Qt patterns. Version numbers, the language and the screen height are kept for the life of
 * the process after the first good reading. The province test depends on a registered provider;
 * until there is one it answers no and addresses stay as they are.
 */
#include "core/foundation/CommonKit.h"

#include "core/foundation/HXJModel.h"
#include "core/foundation/StringKit.h"
#include "platform/foundation/AppInfo.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/View.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <QMarginsF>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QUuid>

#include <atomic>
#include <mutex>

namespace {

const QString kGSProvinceCode = QStringLiteral("62000000");

// Guards the provider returned by provinceProvider(); hold it while reading or replacing that
// function.
QMutex providerLock;
CommonKit::ProvinceCodesProvider &provinceProvider()
{
    static CommonKit::ProvinceCodesProvider provider;
    return provider;
}

// `format` is already in Qt's own letters and does not pass through qtFormat. An invalid date
// gives a null string.
QString fixedFormat(const QDateTime &date, const char *format)
{
    if (!date.isValid())
        return QString();
    // QDateTime's format strings ignore the locale for digits and use the Gregorian calendar.
    return date.toLocalTime().toString(QLatin1String(format));
}

QDateTime fromMilliseconds(qint64 milliseconds)
{
    return QDateTime::fromMSecsSinceEpoch(milliseconds);
}

// The week-based year with weeks from Sunday and the week of 1 January as week 1: the year
// of the Saturday that ends the date's week.
int weekYear(const QDate &date)
{
    // dayOfWeek() counts Monday 1 to Sunday 7, so the remainder makes Sunday 0 and Saturday 6. A
    // Sunday 29 December has six days to go to Saturday 4 January, so it gets the next year.
    const int daysToSaturday = 6 - (date.dayOfWeek() % 7);
    return date.addDays(daysToSaturday).year();
}

// A date pattern of the phone platform's formatters turned into a Qt format. Quoted text is
// kept; letters Qt would misread are quoted; the week-based year is written out by the
// caller (Qt has no token for it), so here it only stands as a calendar year.
QString qtFormat(const QString &pattern, const QDate *weekYearOf = nullptr)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            // An unclosed quote takes the rest of the pattern. A doubled quote is copied as it
            // stands, and Qt reads it as one literal quote.
            const qsizetype end = pattern.indexOf(QLatin1Char('\''), i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end + 1;
            out += pattern.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (!c.isLetter()) {
            out += c;
            ++i;
            continue;
        }
        // A run of one letter is one field and its length picks the form, so MM gives the
        // two-digit month and MMM its short name.
        qsizetype n = 1;
        while (i + n < pattern.size() && pattern.at(i + n) == c)
            ++n;
        const auto pick = [n](const char *one, const char *two, const char *more = nullptr) {
            return QLatin1String(n >= 3 && more ? more : (n >= 2 ? two : one));
        };
        switch (c.unicode()) {
        case 'Y':
            if (weekYearOf) {
                // The year goes out as quoted text because it is already a result: for the week
                // year 2025, YYYY gives '2025' and YY gives '25'.
                const QString year = QString::number(weekYear(*weekYearOf));
                out += QLatin1Char('\'') + (n == 2 ? year.right(2) : year) + QLatin1Char('\'');
                break;
            }
            // Without a day to compute from, as when parsing, Y is treated as the calendar year y.
            Q_FALLTHROUGH();
        case 'y':
        case 'u':
            out += n == 2 ? QLatin1String("yy") : QLatin1String("yyyy");
            break;
        case 'M':
        case 'L':
            out += n >= 4 ? QLatin1String("MMMM") : pick("M", "MM", "MMM");
            break;
        case 'd': out += pick("d", "dd"); break;
        case 'H': out += pick("H", "HH"); break;
        case 'h': out += pick("h", "hh"); break;
        case 'm': out += pick("m", "mm"); break;
        case 's': out += pick("s", "ss"); break;
        // Any run of S becomes three-digit milliseconds, so yyyyMMddHHmmssSSS turns into
        // yyyyMMddHHmmsszzz.
        case 'S': out += QLatin1String("zzz"); break;
        case 'a': out += QLatin1String("AP"); break;
        case 'E': out += n >= 4 ? QLatin1String("dddd") : QLatin1String("ddd"); break;
        default:
            out += QLatin1Char('\'') + pattern.mid(i, n) + QLatin1Char('\'');
            break;
        }
        i += n;
    }
    return out;
}

} // namespace

QString CommonKit::yyyyMMddHHmmssWithDate(const QDateTime &date) { return fixedFormat(date, "yyyy-MM-dd HH:mm:ss"); }
QString CommonKit::yyyyMMddWithDate(const QDateTime &date) { return fixedFormat(date, "yyyy-MM-dd"); }
QString CommonKit::yyyyMMddHHmmssTimestampWithDate(const QDateTime &date) { return fixedFormat(date, "yyyyMMddHHmmss"); }
QString CommonKit::HHmmWithDate(const QDateTime &date) { return fixedFormat(date, "HH:mm"); }

QString CommonKit::yyyyMMddHHmmss(qint64 milliseconds) { return yyyyMMddHHmmssWithDate(fromMilliseconds(milliseconds)); }
QString CommonKit::yyyyMMdd(qint64 milliseconds) { return yyyyMMddWithDate(fromMilliseconds(milliseconds)); }
QString CommonKit::yyyyMMddHHmmssTimestamp(qint64 milliseconds) { return yyyyMMddHHmmssTimestampWithDate(fromMilliseconds(milliseconds)); }

QDateTime CommonKit::dateString(const QString &text, const QString &pattern)
{
    QDateTime date = QDateTime::fromString(text, qtFormat(pattern));
    if (!date.isValid())
        return QDateTime();
    date.setTimeSpec(Qt::LocalTime);
    return date;
}

QString CommonKit::stringWithDate(const QDateTime &date, const QString &pattern)
{
    if (!date.isValid())
        return QString();
    const QDateTime local = date.toLocalTime();
    // The day is taken after the change to local time, since near midnight the UTC day, and so the
    // week year, can differ.
    const QDate day = local.date();
    return local.toString(qtFormat(pattern, &day));
}

QString CommonKit::getMD5(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // The hash stops at the first zero character, as it would for a C string, so ab followed by a
    // zero and more text hashes like ab.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

QString CommonKit::getUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString CommonKit::getUUIDNoSeparator()
{
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

QString CommonKit::bundleVersion() { return platform::AppInfo::shortVersion(); }
QString CommonKit::bundleBuild() { return platform::AppInfo::buildNumber(); }
// Both parts go in through one arg() call, so a placeholder-like text in the first is not replaced
// by the second. Version 2.1 with build 35 gives 2.1.35.
QString CommonKit::fullVersion() { return QStringLiteral("%1.%2").arg(bundleVersion(), bundleBuild()); }
QString CommonKit::bundleIdentifier() { return platform::AppInfo::bundleIdentifier(); }
QString CommonKit::bundleDisplayName() { return platform::AppInfo::displayName(); }
QString CommonKit::bundleName() { return platform::AppInfo::displayName(); }

qint64 CommonKit::verStrToInt(const QVariant &version)
{
    if (isNil(version))
        return 0;
    const QStringList parts = HXJModel::toStringWithJsonValue(version).split(QLatin1Char('.'));
    // Three digits are kept for each of the last two parts: 8.1.2 becomes 8001002 and 10.3 becomes
    // 10003000. The numbers order as the versions do while those parts stay below 1000.
    static constexpr qint64 weights[] = {1000000, 1000, 1};
    qint64 value = 0;
    // Missing parts count as 0 and parts after the third are ignored.
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        value += qint64(HXJModel::toInt32WithJsonValue(parts.at(i))) * weights[i];
    return value;
}

qint64 CommonKit::iosVer()
{
    static const qint64 version = verStrToInt(platform::Device::systemVersion());
    return version;
}

qint64 CommonKit::appVer()
{
    static const qint64 version = verStrToInt(bundleVersion());
    return version;
}

std::optional<QString> CommonKit::carrierName()
{
    if (!platform::Device::hasCarrier())
        return std::nullopt;
    QString name = platform::Device::carrierName();
    name.remove(QLatin1Char('\n'));
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> CommonKit::carrierCode()
{
    if (!platform::Device::hasCarrier())
        return std::nullopt;
    // Country code first, then network code: 460 and 11 give 46011, the form BwkKit's operator
    // test compares with.
    const QString code = platform::Device::mobileCountryCode() + platform::Device::mobileNetworkCode();
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

QString CommonKit::preferredLanguage()
{
    static const QString language = platform::Device::preferredLanguages().value(0);
    return language;
}

bool CommonKit::isEnLanguage()
{
    return preferredLanguage() == QLatin1String("en");
}

bool CommonKit::isCnLanguage()
{
    return preferredLanguage() == QLatin1String("zh-Hans");
}

void CommonKit::clearApplicationIconBadgeNumber()
{
    // Setting a non-zero number first makes the phone drop delivered notifications too.
    platform::Application::shared().setApplicationIconBadgeNumber(1);
    platform::Application::shared().setApplicationIconBadgeNumber(0);
}

double CommonKit::screenHeight()
{
    // A size of zero or less is not kept, so a call made before the screen is known measures again
    // next time. The atomic lets threads share the value without a lock.
    static std::atomic<double> height{-1};
    if (height.load() <= 0) {
        const double measured = platform::Device::screenSize().height();
        if (measured > 0)
            height.store(measured);
        return measured;
    }
    return height.load();
}

QRectF CommonKit::screenAvailableWindowFrame()
{
    (void)iosVer();
    return QRectF(QPointF(0, 0), platform::Device::screenSize());
}

bool CommonKit::isIPhone5Type()
{
    const bool tablet = platform::Device::machine().startsWith(QLatin1String("iPad"));
    return !tablet && platform::Device::screenSize().height() >= 568;
}

bool CommonKit::isNil(const QVariant &object)
{
    return HXJModel::isNilOrNull(object);
}

QString CommonKit::className(const QMetaObject &metaObject)
{
    return QString::fromLatin1(metaObject.className());
}

QVariant CommonKit::objectWithSerializedObject(const QVariant &object)
{
    // The bytes never leave this call, so Qt's own reader may build any type from them.
    QByteArray bytes;
    // The object is written to bytes and read back, so the copy holds nested lists and maps of its
    // own. A stream error on either side gives an invalid value.
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << object;
    if (out.status() != QDataStream::Ok)
        return {};
    QDataStream in(bytes);
    QVariant copy;
    in >> copy;
    return in.status() == QDataStream::Ok ? copy : QVariant();
}

platform::View *CommonKit::loadLayout(const QString &name, QObject *owner)
{
    return platform::LayoutRegistry::shared().load(name, owner);
}

void CommonKit::discardLayout(platform::View *view)
{
    delete view;
}

platform::Image CommonKit::imageStretchWithName(const QString &name, qint64 left, qint64 top)
{
    const platform::Image image = platform::Image::named(name);
    if (image.isNull())
        return image;
    const QSizeF size = image.size();
    // A cap of 0 stretches the whole side; otherwise one point in the middle stretches.
    const qreal l = qreal(left);
    const qreal t = qreal(top);
    // A picture 21 points wide with a left cap of 10 gets a right cap of 21 - 10 - 1 = 10, leaving
    // one point to stretch. A cap as wide as the picture would make this negative, so it is held
    // at 0.
    const qreal r = left > 0 ? qMax<qreal>(0, size.width() - l - 1) : 0;
    const qreal b = top > 0 ? qMax<qreal>(0, size.height() - t - 1) : 0;
    return image.resizable(QMarginsF(l, t, r, b));
}

platform::Image CommonKit::colorImage(const QColor &color)
{
    // The bitmap is 10 x 10 points: at scale 2 that is 20 x 20 pixels. Rounding keeps whole pixels
    // when the scale is fractional.
    const qreal scale = platform::Device::scale();
    QImage bitmap(QSize(qRound(10 * scale), qRound(10 * scale)), QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(color);
    return platform::Image(bitmap, scale).resizable(QMarginsF(1, 1, 1, 1));
}

void CommonKit::iosNoticeCountStyle(platform::View *view, const QColor &shadowColor)
{
    if (!view)
        return;
    const QSizeF size = view->bounds().size();
    view->setClipsToBounds(true);
    // Half the shorter side rounds the ends fully: 30 x 20 gets a radius of 10. The bounds are
    // read now, so give the view its final size first.
    view->setCornerRadius(qMin(size.width(), size.height()) / 2);
    view->setBorderColor(Qt::white);
    view->setBorderWidth(1);
    view->setShadow(shadowColor, 0.8, QPointF(0, 0), 3);
}

TransitionAnimation CommonKit::animationWithFromRightAndFade()
{
    TransitionAnimation animation;
    animation.type = TransitionAnimation::Type::Reveal;
    animation.subtype = TransitionAnimation::Subtype::FromRight;
    animation.duration = 0.5;
    animation.hasTimingFunction = false;
    animation.fillModeForwards = true;
    animation.removedOnCompletion = true;
    return animation;
}

// These forward unchanged, so the conversion rules are kept in HXJModel and a change there reaches
// callers of both.
QString CommonKit::toStringWithJsonValue(const QVariant &value) { return HXJModel::toStringWithJsonValue(value); }
std::optional<QVariantMap> CommonKit::toDictionyWithJsonValue(const QVariant &value) { return HXJModel::toDictionaryWithJsonValue(value); }
std::optional<QVariantList> CommonKit::toArrWithJsonValue(const QVariant &value) { return HXJModel::toArrayWithJsonValue(value); }
qint64 CommonKit::toIntegerWithJsonValue(const QVariant &value) { return HXJModel::toIntegerWithJsonValue(value); }
qint64 CommonKit::toInt64WithJsonValue(const QVariant &value) { return HXJModel::toInt64WithJsonValue(value); }
double CommonKit::toDoubleWithJsonValue(const QVariant &value) { return HXJModel::toDoubleWithJsonValue(value); }
bool CommonKit::toBOOLWithJsonValue(const QVariant &value) { return HXJModel::toBoolWithJsonValue(value); }

bool CommonKit::isPhone(const QVariant &text)
{
    if (StringKit::isEmpty(text))
        return false;
    // \A and \z tie the match to the whole text; unlike $, \z does not accept a line feed at the
    // end. From 3 to 20 digits pass, while a plus sign, space or hyphen fails.
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]{3,20}\\z"));
    return digits.match(HXJModel::toStringWithJsonValue(text)).hasMatch();
}

void CommonKit::setProvinceCodesProvider(ProvinceCodesProvider provider)
{
    QMutexLocker locker(&providerLock);
    provinceProvider() = std::move(provider);
}

bool CommonKit::isGSProvinceCode()
{
    ProvinceCodesProvider provider;
    {
        // Copied under the lock and called after it is released: the mutex is not recursive, so a
        // provider that registers another one while running would otherwise lock up.
        QMutexLocker locker(&providerLock);
        provider = provinceProvider();
    }
    if (!provider)
        return false;
    const auto [provinceCodeTwo, provinceCode] = provider();
    // The first code decides whenever it is set, even when the second would match; the second
    // counts only while the first is empty.
    if (!provinceCodeTwo.isEmpty())
        return provinceCodeTwo == kGSProvinceCode;
    return provinceCode == kGSProvinceCode;
}

QString CommonKit::isGSProvinceCodeToUrlStr(const QString &url)
{
    if (!isGSProvinceCode())
        return url;
    QString switched = url;
    // Every occurrence of the usual base address is replaced, matching case; a url without it
    // comes back unchanged.
    return switched.replace(platform::Config::baseUrl(platform::Server::Soap),
                            platform::Config::baseUrl(platform::Server::Soap2), Qt::CaseSensitive);
}

QString CommonKit::isGSProvinceCodeToJavaUrlStr(const QString &url)
{
    if (!isGSProvinceCode())
        return url;
    QString switched = url;
    return switched.replace(platform::Config::baseUrl(platform::Server::Json),
                            platform::Config::baseUrl(platform::Server::Json2), Qt::CaseSensitive);
}
