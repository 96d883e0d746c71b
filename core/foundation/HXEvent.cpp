/*
 * Describes a watch as one text; the sender is read through its weak pointer, so a destroyed one
 * prints as (null), like none.
 */
#include "core/foundation/HXEvent.h"

QString HXEvent::description() const
{
    const QString sender = watchObject
        ? QStringLiteral("%1(0x%2)").arg(QString::fromLatin1(watchObject->metaObject()->className()))
              .arg(quintptr(watchObject.data()), 0, 16)
        : QStringLiteral("(null)");
    return QStringLiteral("%1 : %2 : %3").arg(eventName, sender,
                                             block && !action ? QStringLiteral("block") : QStringLiteral("action"));
}
