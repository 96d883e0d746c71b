#pragma once

#include <QDateTime>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>

namespace fuzzsupport {

// Equal as a property list holds them: dates to the second (the format's precision), a NaN
// equal to a NaN, integers by value whatever their width.
inline bool samePlistValue(const QVariant &a, const QVariant &b)
{
    const int type = a.metaType().id();
    if (type == QMetaType::QVariantMap) {
        if (b.metaType().id() != type)
            return false;
        const QVariantMap x = a.toMap(), y = b.toMap();
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.cbegin(); it != x.cend(); ++it) {
            if (!samePlistValue(it.value(), y.value(it.key())))
                return false;
        }
        return true;
    }
    if (type == QMetaType::QVariantList) {
        if (b.metaType().id() != type)
            return false;
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!samePlistValue(x[i], y[i]))
                return false;
        }
        return true;
    }
    if (type == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        return b.metaType().id() == type && ((std::isnan(x) && std::isnan(y)) || x == y);
    }
    if (type == QMetaType::QDateTime) {
        // Whole seconds, rounded down also before 1970 (as the written time of day is).
        const auto seconds = [](const QVariant &v) {
            const qint64 ms = v.toDateTime().toMSecsSinceEpoch();
            return ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
        };
        return b.metaType().id() == type && seconds(a) == seconds(b);
    }
    return a == b;
}


} // namespace fuzzsupport
