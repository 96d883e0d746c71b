#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace platform {

// The phone the app believes it runs on: a 320 x 568 point screen at scale 2, system
// version 8.0, a phone's machine identifier (so calls and text messages are offered),
// no SIM carrier and Simplified Chinese as the preferred language. Tests change any of
// it and call reset() afterwards.
class Device {
public:
    static QSizeF screenSize();          // points
    static double scale();
    static QSize currentModeSize();      // pixels
    static QString systemVersion();
    static QString machine();            // hardware identifier, e.g. "iPhone6,1"
    static bool hasCarrier();
    static QString carrierName();
    static QString mobileCountryCode();
    static QString mobileNetworkCode();
    static QStringList preferredLanguages();

    static void setScreenSize(const QSizeF &points);
    static void setScale(double scale);
    static void setCurrentModeSize(const QSize &pixels);
    static void setSystemVersion(const QString &version);
    static void setMachine(const QString &machine);
    // Empty name and codes mean no carrier information.
    static void setCarrier(const QString &name, const QString &countryCode, const QString &networkCode);
    static void setPreferredLanguages(const QStringList &languages);
    static void reset();
};

} // namespace platform
