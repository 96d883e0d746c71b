/*
 * Turns one loosely typed JSON value into a contact record. A value that is not an object is read
 * as an empty map, so every field falls back to its default and the caller still gets a record.
 */
#include "media/contacts/QXAddressBookInfo.h"

#include "core/foundation/HXJModel.h"

QXAddressBookInfo QXAddressBookInfo::initWithJson(const QVariant &json)
{
    const QVariantMap object = HXJModel::toDictionaryWithJsonValue(json).value_or(QVariantMap());
    const auto text = [&object](const char *key) { return HXJModel::toStringWithJsonValue(object.value(QLatin1String(key))); };
    QXAddressBookInfo info;
    info.name = text("name");
    info.sex = HXJModel::toIntegerWithJsonValue(object.value(QStringLiteral("sex")));
    info.phone = text("phone");
    info.headUrl = text("headUrl");
    info.userId = text("userId");
    info.miaoshu = text("miaoshu");
    info.sUserId = text("sUserId");
    return info;
}
