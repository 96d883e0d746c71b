/*
 * Keeps one property list in memory as a map, with the path it was read from. Each access by key
 * takes the mutex, loads the map again if the current path differs from that one, then looks up or
 * alters it; a change writes the whole map back. The typed accessors go through value(), which
 * locks for itself and returns a copy. The loading and saving helpers take no lock and need the
 * caller to hold it.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AppInfo.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Sandbox.h"

#include <QDir>
#include <QMutexLocker>

namespace platform {

UserDefaults &UserDefaults::standard()
{
    static UserDefaults defaults;
    return defaults;
}

QString UserDefaults::filePath() const
{
    return Sandbox::preferences() + QLatin1Char('/') + AppInfo::bundleIdentifier() + QStringLiteral(".plist");
}

void UserDefaults::loadLocked() const
{
    // Recorded whatever the read yields, so a path without a readable map counts as loaded, with
    // no values.
    m_loadedPath = filePath();
    m_values = Plist::read(m_loadedPath).toMap();
}

void UserDefaults::ensureLoaded() const
{
    if (m_loadedPath != filePath())
        loadLocked();
}

bool UserDefaults::saveLocked()
{
    // synchronize() arrives without having loaded; the map must belong to the current path before
    // it replaces that file.
    ensureLoaded();
    QDir().mkpath(Sandbox::preferences());
    return Plist::write(m_loadedPath, m_values);
}

QVariant UserDefaults::value(const QString &key) const
{
    QMutexLocker locker(&m_lock);
    ensureLoaded();
    return m_values.value(key);
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant v = value(key);
    // Only text and numbers read as text, as the platform's own string accessor does.
    switch (v.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toString();
    default:
        return {};
    }
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant v = value(key);
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        // " YES " and "2" are true, "no" and "on" are false. QVariant's own toBool() would take
        // "no" as true, hence the separate path for text.
        return s == QLatin1String("yes") || s == QLatin1String("true") || s.toLongLong() != 0;
    }
    return v.toBool();
}

qlonglong UserDefaults::integerForKey(const QString &key) const
{
    return value(key).toLongLong();
}

double UserDefaults::doubleForKey(const QString &key) const
{
    return value(key).toDouble();
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key) const
{
    return value(key).toMap();
}

QVariantList UserDefaults::arrayForKey(const QString &key) const
{
    const QVariant v = value(key);
    return v.metaType().id() == QMetaType::QVariantList ? v.toList() : QVariantList();
}

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        // remove() takes the non-recursive mutex itself, so this has to come before the lock
        // below.
        remove(key);
        return;
    }
    QMutexLocker locker(&m_lock);
    ensureLoaded();
    m_values.insert(key, value);
    saveLocked();
}

void UserDefaults::remove(const QString &key)
{
    QMutexLocker locker(&m_lock);
    ensureLoaded();
    // An absent key changes nothing, so the file is not written.
    if (m_values.remove(key) > 0)
        saveLocked();
}

bool UserDefaults::synchronize()
{
    QMutexLocker locker(&m_lock);
    return saveLocked();
}

void UserDefaults::reload()
{
    QMutexLocker locker(&m_lock);
    loadLocked();
}

} // namespace platform
