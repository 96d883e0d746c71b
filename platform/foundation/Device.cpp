/*
 * Keeps one process-wide device profile behind a single mutex. Most getters and setters hand a
 * pointer to a Profile member to read or write, which lock and then copy the value out or in.
 * Carrier data is tested and set as a group under one lock, and a reset puts back every default in
 * one step.
 */
#include "platform/foundation/Device.h"

#include <QMutex>
#include <QMutexLocker>

namespace platform {

namespace {

// The sizes agree by hand: 320 x 568 points at scale 2 make 640 x 1136 pixels. Nothing derives one
// from another, so a changed screen or scale needs its own matching mode.
struct Profile {
    QSizeF screen{320, 568};
    double scale = 2.0;
    QSize mode{640, 1136};
    QString systemVersion = QStringLiteral("8.0");
    QString machine = QStringLiteral("iPhone6,1");
    QString carrierName;
    QString countryCode;
    QString networkCode;
    QStringList languages{QStringLiteral("zh-Hans")};
};

// Not recursive: code that holds it must go through profile(), because read or write would
// deadlock.
QMutex lock;

Profile &profile()
{
    static Profile p;
    return p;
}

template <typename T>
T read(T Profile::*field)
{
    QMutexLocker locker(&lock);
    return profile().*field;
}

template <typename T>
void write(T Profile::*field, const T &value)
{
    QMutexLocker locker(&lock);
    profile().*field = value;
}

} // namespace

QSizeF Device::screenSize() { return read(&Profile::screen); }
double Device::scale() { return read(&Profile::scale); }
QSize Device::currentModeSize() { return read(&Profile::mode); }
QString Device::systemVersion() { return read(&Profile::systemVersion); }
QString Device::machine() { return read(&Profile::machine); }

// One non-empty field is enough. All three are read under one lock, so a concurrent setCarrier is
// seen whole or not at all.
bool Device::hasCarrier()
{
    QMutexLocker locker(&lock);
    const Profile &p = profile();
    return !p.carrierName.isEmpty() || !p.countryCode.isEmpty() || !p.networkCode.isEmpty();
}

QString Device::carrierName() { return read(&Profile::carrierName); }
QString Device::mobileCountryCode() { return read(&Profile::countryCode); }
QString Device::mobileNetworkCode() { return read(&Profile::networkCode); }
QStringList Device::preferredLanguages() { return read(&Profile::languages); }

void Device::setScreenSize(const QSizeF &points) { write(&Profile::screen, points); }
void Device::setScale(double scale) { write(&Profile::scale, scale); }
void Device::setCurrentModeSize(const QSize &pixels) { write(&Profile::mode, pixels); }
void Device::setSystemVersion(const QString &version) { write(&Profile::systemVersion, version); }
void Device::setMachine(const QString &machine) { write(&Profile::machine, machine); }
void Device::setPreferredLanguages(const QStringList &languages) { write(&Profile::languages, languages); }

void Device::setCarrier(const QString &name, const QString &countryCode, const QString &networkCode)
{
    QMutexLocker locker(&lock);
    profile().carrierName = name;
    profile().countryCode = countryCode;
    profile().networkCode = networkCode;
}

void Device::reset()
{
    QMutexLocker locker(&lock);
    profile() = Profile();
}

} // namespace platform
