// The address book reply: the same body reads the same twice and as its compact rewrite;
// only an accepted reply (code 200) carries contacts, one per element of "result", and
// each contact reads the same again from its own fields.

#include "fuzz/FuzzTarget.h"

#include "media/contacts/GetAddressBookRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool addressBookFuzzSameContact(const QXAddressBookInfo &a, const QXAddressBookInfo &b)
{
    return a.name == b.name && a.sex == b.sex && a.phone == b.phone && a.headUrl == b.headUrl && a.userId == b.userId
        && a.miaoshu == b.miaoshu && a.sUserId == b.sUserId && !a.isSelected && !b.isSelected;
}

bool addressBookFuzzSame(const GetAddressBookRequest::Reply &a, const GetAddressBookRequest::Reply &b)
{
    if (a.accepted != b.accepted || a.code != b.code || a.msg != b.msg || a.contacts.size() != b.contacts.size())
        return false;
    for (qsizetype i = 0; i < a.contacts.size(); ++i)
        if (!addressBookFuzzSameContact(a.contacts.at(i), b.contacts.at(i)))
            return false;
    return true;
}

QJsonObject addressBookFuzzObject(const QXAddressBookInfo &c)
{
    return {{QStringLiteral("name"), c.name},       {QStringLiteral("sex"), c.sex},
            {QStringLiteral("phone"), c.phone},     {QStringLiteral("headUrl"), c.headUrl},
            {QStringLiteral("userId"), c.userId},   {QStringLiteral("miaoshu"), c.miaoshu},
            {QStringLiteral("sUserId"), c.sUserId}};
}

} // namespace

BW_FUZZ_TARGET(address_book_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    const GetAddressBookRequest::Reply reply = GetAddressBookRequest::parseReply(input);
    BW_FUZZ_CHECK(addressBookFuzzSame(GetAddressBookRequest::parseReply(input), reply));
    BW_FUZZ_CHECK(reply.accepted == (reply.code == 200));
    if (!reply.accepted)
        BW_FUZZ_CHECK(reply.contacts.isEmpty());
    const QJsonDocument document = QJsonDocument::fromJson(input);
    if (document.isObject()) {
        BW_FUZZ_CHECK(addressBookFuzzSame(GetAddressBookRequest::parseReply(fuzzsupport::jsonRewritten(document)), reply));
        if (reply.accepted) {
            // Looked up in the keys as Qt hands them out: a key stored with a leading U+FEFF
            // is "result" to its text but not to QJsonObject::value().
            const QVariant result = document.toVariant().toMap().value(QStringLiteral("result"));
            BW_FUZZ_CHECK(reply.contacts.size()
                          == (result.metaType().id() == QMetaType::QVariantList ? result.toList().size() : 0));
        }
    } else {
        BW_FUZZ_CHECK(!reply.accepted && reply.code == 0 && reply.msg.isEmpty());
    }
    // A contact written back from its fields reads the same.
    QJsonArray again;
    for (const QXAddressBookInfo &contact : reply.contacts)
        again.append(addressBookFuzzObject(contact));
    const QJsonObject rebuilt{{QStringLiteral("code"), 200}, {QStringLiteral("result"), again}};
    const GetAddressBookRequest::Reply reread = GetAddressBookRequest::parseReply(fuzzsupport::jsonRewritten(QJsonDocument(rebuilt), QJsonDocument::Indented));
    BW_FUZZ_CHECK(reread.contacts.size() == reply.contacts.size());
    for (qsizetype i = 0; i < reply.contacts.size(); ++i)
        BW_FUZZ_CHECK(addressBookFuzzSameContact(reread.contacts.at(i), reply.contacts.at(i)));
    return 0;
}
