#pragma once

#include <QJsonDocument>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cstring>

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

// Whether two decoded values are the same in every respect a reader of them can see: the
// same kinds all the way down (an integer is not a double of the same value), doubles to the
// bit, a null text apart from an empty one, keys in the same order.
inline bool sameJsonVariant(const QVariant &a, const QVariant &b)
{
    if (a.metaType() != b.metaType())
        return false;
    switch (a.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return true;
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        if (x.size() != y.size())
            return false;
        for (auto i = x.cbegin(), j = y.cbegin(); i != x.cend(); ++i, ++j) {
            if (i.key() != j.key() || !sameJsonVariant(i.value(), j.value()))
                return false;
        }
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!sameJsonVariant(x[i], y[i]))
                return false;
        }
        return true;
    }
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case QMetaType::QString:
        return a.toString() == b.toString() && a.toString().isNull() == b.toString().isNull();
    default:
        return a == b;
    }
}
