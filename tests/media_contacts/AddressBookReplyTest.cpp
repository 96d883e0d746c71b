/*
 * Checks how the address book request turns a server's JSON body into a reply, and which path it
 * asks for each kind of list. Bodies are handed directly to the parser, so no server or network is
 * involved. Broken or mistyped input must come out as empty or zero values.
 */
#include "media/contacts/GetAddressBookRequest.h"

#include <gtest/gtest.h>

namespace {

struct AddressBookReplyCase {
    const char *label;
    QByteArray body;
    bool accepted;
    qint64 code;
    QString msg;
    QStringList names;
};

TEST(AddressBookReplyTest, ReadsEnvelopeAndContacts)
{
    // A code of 200 is accepted as a number or as text, even with the result missing or not a
    // list. A refused reply keeps the server's code and message, while a body that is not whole
    // JSON leaves code 0.
    const AddressBookReplyCase cases[] = {
        {"list", R"({"code":200,"msg":"ok","result":[{"name":"Gary","phone":"+86 138"},{"name":"张三"},{"phone":"1"}]})",
         true, 200, "ok", {"Gary", "张三", ""}},
        {"code as text", R"({"code":"200","result":[{"name":"amy"}]})", true, 200, "", {"amy"}},
        {"result object", R"({"code":200,"result":{}})", true, 200, "", {}},
        {"no result", R"({"code":200})", true, 200, "", {}},
        {"server error", R"({"code":500,"msg":"系统繁忙"})", false, 500, "系统繁忙", {}},
        {"html page", "<html><body>502</body></html>", false, 0, "", {}},
        {"cut body", R"({"code":200,"result":[{"name":"3D)", false, 0, "", {}},
        {"empty object", "{}", false, 0, "", {}},
    };
    for (const AddressBookReplyCase &c : cases) {
        SCOPED_TRACE(c.label);
        const GetAddressBookRequest::Reply reply = GetAddressBookRequest::parseReply(c.body);
        EXPECT_EQ(reply.accepted, c.accepted);
        EXPECT_EQ(reply.code, c.code);
        EXPECT_EQ(reply.msg, c.msg);
        QStringList names;
        for (const QXAddressBookInfo &contact : reply.contacts)
            names.append(contact.name);
        // Comparing whole lists checks count and order too; a contact without a name stays in as
        // an empty string.
        EXPECT_EQ(names, c.names);
    }
}

TEST(AddressBookReplyTest, MistypedFieldsBecomeEmptyOrZero)
{
    // Numbers and numeric text convert both ways, while null, a list or an object becomes empty.
    // The bare "x" is not skipped but yields a blank contact, hence two entries.
    const auto reply = GetAddressBookRequest::parseReply(
        R"({"code":200,"result":[{"name":3,"sex":"2","phone":13900139000,"headUrl":null,"userId":[1],"miaoshu":{}}, "x"]})");
    ASSERT_EQ(reply.contacts.size(), 2);
    const QXAddressBookInfo &first = reply.contacts.at(0);
    EXPECT_EQ(first.name, "3");
    EXPECT_EQ(first.sex, 2);
    EXPECT_EQ(first.phone, "13900139000");
    EXPECT_EQ(first.headUrl, "");
    EXPECT_EQ(first.userId, "");
    EXPECT_EQ(first.miaoshu, "");
    EXPECT_EQ(reply.contacts.at(1).name, "");
}

TEST(AddressBookReplyTest, PathsByListKind)
{
    EXPECT_EQ(GetAddressBookRequest::pathForType(GetAddressBookRequest::Teachers), "/contact/getTeacherV4");
    EXPECT_EQ(GetAddressBookRequest::pathForType(GetAddressBookRequest::Parents), "/contact/getParentsV4");
    EXPECT_EQ(GetAddressBookRequest::pathForType(GetAddressBookRequest::Children), "/contact/getStudentV4");
    // An unknown kind gives an empty path instead of falling back to one of the lists.
    EXPECT_EQ(GetAddressBookRequest::pathForType(42), "");
}

} // namespace
