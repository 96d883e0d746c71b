/*
 * Maps one keychain item to a record in the current backend. Getters load the whole record and
 * pick one attribute; setters go through update, which loads, changes one attribute and stores
 * everything back. Only writes and resets touch the last status.
 */
#include "platform/foundation/KeychainItem.h"

#include "platform/foundation/Keychain.h"

namespace platform {

// Group "g" and identifier "id" give the key "g/id"; without a group the key is "id".
KeychainItem::KeychainItem(const QString &identifier, const QString &accessGroup)
    : m_key(accessGroup.isEmpty() ? identifier : accessGroup + QLatin1Char('/') + identifier)
{
}

KeychainRecord KeychainItem::load() const
{
    KeychainRecord record;
    if (Keychain::backend()->load(m_key, &record) != KeychainStatus::Ok)
        return {};
    return record;
}

// One backend serves both load and store, so a setBackend in between cannot split the change over
// two stores.
void KeychainItem::update(const std::function<void(KeychainRecord &)> &change)
{
    const auto backend = Keychain::backend();
    KeychainRecord record;
    const KeychainStatus loaded = backend->load(m_key, &record);
    if (loaded == KeychainStatus::Failed) {
        // Writing now would replace the other attributes we could not read.
        m_lastStatus = loaded;
        return;
    }
    if (loaded == KeychainStatus::NotFound)
        record = {};
    change(record);
    m_lastStatus = backend->store(m_key, record);
}

QString KeychainItem::account() const { return load().account; }
QByteArray KeychainItem::valueData() const { return load().valueData; }
QString KeychainItem::service() const { return load().service; }

void KeychainItem::setAccount(const QString &account)
{
    update([&](KeychainRecord &r) { r.account = account; });
}

void KeychainItem::setValueData(const QByteArray &data)
{
    update([&](KeychainRecord &r) { r.valueData = data; });
}

void KeychainItem::setService(const QString &service)
{
    update([&](KeychainRecord &r) { r.service = service; });
}

// Deleting an item that does not exist counts as success, since the wanted state is already
// reached.
void KeychainItem::resetKeychainItem()
{
    const KeychainStatus status = Keychain::backend()->remove(m_key);
    m_lastStatus = status == KeychainStatus::NotFound ? KeychainStatus::Ok : status;
}

} // namespace platform
