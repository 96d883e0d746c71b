#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace platform {

// Keyed settings saved as a property list in Library/Preferences/<bundle id>.plist.
// Every change is written at once (atomically). The values follow the sandbox home:
// when the home moves (tests give each test its own), the next access reads the file
// of the new home. Safe to use from any thread.
class UserDefaults {
public:
    static UserDefaults &standard();

    QVariant value(const QString &key) const;
    QString stringForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    qlonglong integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    QVariantMap dictionaryForKey(const QString &key) const;
    QVariantList arrayForKey(const QString &key) const;

    // A null or invalid value removes the key.
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // Writes the values to the file; false when it could not be written.
    bool synchronize();
    // Drops the values in memory and reads the file again.
    void reload();

    QString filePath() const;

    UserDefaults() = default;
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

private:
    void ensureLoaded() const;
    void loadLocked() const;
    bool saveLocked();

    mutable QMutex m_lock;
    mutable QString m_loadedPath;
    mutable QVariantMap m_values;
};

} // namespace platform
