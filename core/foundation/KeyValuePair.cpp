/*
 * Builds pairs from 64-bit numbers by turning them into text through StringKit before the ordinary
 * constructor stores them.
 */
#include "core/foundation/KeyValuePair.h"

#include "core/foundation/StringKit.h"

KeyValuePair KeyValuePair::pairWithKey(const QString &key, qint64 num)
{
    return KeyValuePair(key, StringKit::stringWithLongLong(num));
}

KeyValuePair KeyValuePair::pairWithNumKey(qint64 key, qint64 num)
{
    return KeyValuePair(StringKit::stringWithLongLong(key), StringKit::stringWithLongLong(num));
}
