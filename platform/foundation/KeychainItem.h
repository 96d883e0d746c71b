#pragma once

#include "platform/foundation/KeychainBackend.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// One generic-password item, named by its identifier (and access group). Every read asks
// the keychain, every change is written at once, so two items with the same identifier
// always agree. A missing item reads as empty attributes.
class KeychainItem {
public:
    explicit KeychainItem(const QString &identifier, const QString &accessGroup = {});

    QString account() const;
    void setAccount(const QString &account);
    QByteArray valueData() const;
    void setValueData(const QByteArray &data);
    QString service() const;
    void setService(const QString &service);

    // Deletes the item; its attributes read empty afterwards.
    void resetKeychainItem();

    // The status of the last write or reset; Failed when the keychain refused it.
    KeychainStatus lastStatus() const { return m_lastStatus; }

private:
    KeychainRecord load() const;
    void update(const std::function<void(KeychainRecord &)> &change);

    QString m_key;
    KeychainStatus m_lastStatus = KeychainStatus::Ok;
};

} // namespace platform
