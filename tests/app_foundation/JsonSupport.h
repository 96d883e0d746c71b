#pragma once

#include <QJsonDocument>
#include <QVariant>

// Values as a server reply decodes them.
inline QVariant decodeJson(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).toVariant();
}

// One JSON scalar ("12", "null", "\"x\"") decoded the same way.
inline QVariant jsonScalar(const char *text)
{
    const QVariant list = decodeJson((QByteArray("[") + text + "]").constData());
    return list.toList().value(0);
}
