#pragma once

#include <QString>
#include <QVariant>

// A key and a value, as list rows and request arguments carry them.
class KeyValuePair {
public:
    KeyValuePair() = default;
    KeyValuePair(const QString &key, const QVariant &value) : m_key(key), m_value(value) {}

    static KeyValuePair pairWithKey(const QString &key, const QString &str) { return KeyValuePair(key, str); }
    // The value as the number's decimal text.
    static KeyValuePair pairWithKey(const QString &key, qint64 num);
    // Key and value as decimal texts.
    static KeyValuePair pairWithNumKey(qint64 key, qint64 num);

    const QString &key() const { return m_key; }
    void setKey(const QString &key) { m_key = key; }
    const QVariant &value() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }

private:
    QString m_key;
    QVariant m_value;
};
