/*
 * Posts the contact list calls as forms and reads the answers with the app's own parser, so server
 * and app are held to the same format. The first part asks for whole lists and checks the mix of
 * names in them; the second covers paging and a call without a user.
 */
#include "DevServerFixture.h"

#include "media/contacts/GetAddressBookRequest.h"

#include <QJsonArray>

TEST_F(DevServerFixture, ContactListsAnswerOnBothHostsAndReadAsTheAppReadsThem)
{
    struct Case {
        const char *service;
        const char *path;
    };
    const Case cases[] = {{"JSON", "/contact/getTeacherV4"}, {"JSON2", "/contact/getParentsV4"}, {"JSON", "/contact/getStudentV4"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // A page size of 2000 is meant to bring the whole list at once, since the flags below need
        // to see every kind of name.
        const auto reply = postForm(QString::fromLatin1(c.service), c.path,
                                    {{"userId", "C1"}, {"userRole", "3"}, {"pageSize", "2000"}, {"pageNum", "1"}, {"areaCode", "11000000"}});
        ASSERT_TRUE(reply);
        const GetAddressBookRequest::Reply read = GetAddressBookRequest::parseReply(QByteArray::fromStdString(reply->body));
        ASSERT_TRUE(read.accepted);
        ASSERT_GE(read.contacts.size(), 10);
        bool nameless = false, latin = false, digit = false;
        for (const QXAddressBookInfo &contact : read.contacts) {
            nameless |= contact.name.isEmpty();
            // The emptiness test must come before `at(0)`. `isLetter` is also true for Chinese
            // characters, so the limit of 128 is what singles out Latin: 李 is 26446.
            latin |= !contact.name.isEmpty() && contact.name.at(0).isLetter() && contact.name.at(0).unicode() < 128;
            digit |= !contact.name.isEmpty() && contact.name.at(0).isDigit();
            EXPECT_TRUE(contact.headUrl.startsWith(QStringLiteral("http"))) << contact.headUrl.toStdString();
        }
        // The flags gather over the list: at least one contact must have no name, one must start
        // with a Latin letter and one with a digit.
        EXPECT_TRUE(nameless && latin && digit);
    }

    // A second page of two and a call without a user.
    const auto page = postForm(QStringLiteral("JSON"), "/contact/getParentsV4", {{"userId", "R7"}, {"pageSize", "2"}, {"pageNum", "2"}});
    ASSERT_TRUE(page);
    // A full second page of two means that the list holds at least four contacts.
    EXPECT_EQ(GetAddressBookRequest::parseReply(QByteArray::fromStdString(page->body)).contacts.size(), 2);
    const auto refused = postForm(QStringLiteral("JSON"), "/contact/getParentsV4", {{"pageSize", "2"}, {"pageNum", "1"}});
    ASSERT_TRUE(refused);
    // The 500 is the code inside the reply body; the HTTP status isn't looked at.
    EXPECT_EQ(GetAddressBookRequest::parseReply(QByteArray::fromStdString(refused->body)).code, 500);
}
