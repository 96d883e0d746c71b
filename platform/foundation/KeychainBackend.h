#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

enum class KeychainStatus { Ok, NotFound, Failed };

// The attributes of one generic-password item.
struct KeychainRecord {
    QString account;
    QString service;
    QByteArray valueData;
};

// Where keychain items are kept. Calls are synchronous and may come from any thread.
class KeychainBackend {
public:
    virtual ~KeychainBackend() = default;
    virtual KeychainStatus load(const QString &key, KeychainRecord *record) = 0;
    virtual KeychainStatus store(const QString &key, const KeychainRecord &record) = 0;
    virtual KeychainStatus remove(const QString &key) = 0;
};

} // namespace platform
