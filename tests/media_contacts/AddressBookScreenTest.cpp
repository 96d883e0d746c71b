/*
 * Drives the address book from two sides: the grouping and search logic directly on lists of
 * names, and the whole screen against canned replies. The fixture signs in a teacher, replies are
 * registered on `first`, `open()` then shows the screen, which asks for contacts by itself, and
 * `waitForSections()` holds the test until the grouped keys match. Later steps act on that same
 * screen, either by simulated taps or by calling its handlers. User settings, the machine name and
 * the opened-URL record are shared by the whole process, so `SetUp` writes them anew before a
 * screen exists.
 */
#include "app_account/AccountScreenFixture.h"

#include "media/contacts/AddressBookSections.h"
#include "media/contacts/AddressBookViewController.h"
#include "media/contacts/ContactCell.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageComposeViewController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchSimulator.h"
#include "widgets/CustomButton.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "support/StillTap.h"

using testsupport::FakeReply;

namespace {

// Builds contacts in the order of the names. The phone ends in the list's size before the append,
// so the first contact gets "138 0000 0" and the second "138 0000 1".
QList<QXAddressBookInfo> addressBookContacts(const QStringList &names)
{
    QList<QXAddressBookInfo> list;
    for (const QString &name : names) {
        QXAddressBookInfo c;
        c.name = name;
        c.phone = QStringLiteral("138 0000 %1").arg(list.size());
        list.append(c);
    }
    return list;
}

} // namespace

TEST(AddressBookSectionsTest, GroupsByInitialAndSearchesPlainly)
{
    // Six names fall into four keys. "3D" and the empty name share "#", "阿姨" is filed by its
    // pinyin under "a" and "张三" under "z", while "Gary" and "gina" meet under a lower-case "g".
    // "#" sorts before the letters.
    const AddressBookSections s = AddressBookSections::group(addressBookContacts({"张三", "Gary", "3D", "", "gina", "阿姨"}));
    EXPECT_EQ(s.allKeys, (QStringList{"#", "a", "g", "z"}));
    EXPECT_EQ(s.contacts(2).size(), 2);
    EXPECT_EQ(s.contacts(2).at(0).name, "Gary"); // reply order inside a key
    // A title maps to the position of its key, so "g" gives 2. A title without contacts gives 0,
    // which is also the answer for the first section, so callers cannot tell the two apart.
    EXPECT_EQ(s.sectionForIndexTitle("g"), 2);
    EXPECT_EQ(s.sectionForIndexTitle("q"), 0);

    const QList<QXAddressBookInfo> all = addressBookContacts({"Gary", "a*b", "李(二)", "  "});
    struct Case {
        const char *text;
        QStringList names;
    };
    // The text is matched literally and by case: "*" and "(" are no patterns, "gary" does not find
    // "Gary", and a single space finds just the name made of two spaces, so the text is not
    // trimmed away first.
    const Case cases[] = {{"*", {"a*b"}}, {"(", {"李(二)"}}, {" ", {"  "}}, {"gary", {}}, {"Ga", {"Gary"}}};
    for (const Case &c : cases) {
        QStringList names;
        for (const QXAddressBookInfo &found : AddressBookSections::search(all, QString::fromUtf8(c.text)))
            names.append(found.name);
        EXPECT_EQ(names, c.names) << c.text;
    }
}

// Adds a signed-in teacher, recorded URL opening and contact replies to the account fixture. A
// test that needs another role changes the settings after this `SetUp` and before `open()`,
// because opening already sends the request.
class AddressBookScreenTest : public AccountScreenFixture {
protected:
    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        SettingData &data = SettingData::sharedSettingData();
        // The part before "$" equals `createrId` and the part after it equals `provinceCode`. The
        // requests are expected to carry these parts, "12345" and "44000000", and not the joined
        // form.
        data.userId = QStringLiteral("12345$44000000");
        data.createrId = QStringLiteral("12345");
        data.provinceCode = QStringLiteral("44000000");
        data.userType = UserTypeTeacher;
        // Both ids end up in the request's `userId` field, depending on role and list: a teacher
        // asking for parents sends "C1", a parent asking for teachers sends "R7".
        data.currentClassDict = {{"classId", "C1"}, {"classRoleId", "R7"}};
        platform::UrlOpener::setRecording(true);
        // The dial check counts exactly one recorded URL, so entries from an earlier test have to
        // go first.
        platform::UrlOpener::clearRecorded();
        // The machine decides whether the text composer can open. One test switches to an iPad, so
        // the phone is set again for each test here.
        platform::Device::setMachine(QStringLiteral("iPhone6,1"));
    }
    void TearDown() override
    {
        platform::UrlOpener::setRecording(false);
        AccountScreenFixture::TearDown();
    }
    // Gives a successful reply in which the contacts share one number. Its spaces matter: dialing
    // has to drop them and the composer has to encode them.
    static FakeReply contacts(const QStringList &names)
    {
        QJsonArray list;
        for (const QString &name : names)
            list.append(QJsonObject{{"name", name}, {"phone", "+86 139 0013 9001"}, {"headUrl", ""}});
        return FakeReply::json(QJsonDocument(QJsonObject{{"code", 200}, {"msg", "ok"}, {"result", list}}).toJson());
    }
    AddressBookViewController *open()
    {
        // Kept in the fixture because `waitForSections()` reads the screen through `book`, so this
        // has to run before any wait.
        book = show(new AddressBookViewController);
        return book;
    }
    bool waitForSections(const QStringList &keys)
    {
        // Compares the keys with their order. If the keys already match, it returns at once, so it
        // proves a new reply only when the expected keys differ from those on screen.
        return testsupport::waitFor([&] { return book->sections.allKeys == keys; });
    }
    QPointer<AddressBookViewController> book;
};

TEST_F(AddressBookScreenTest, ATeacherOpensOnParentsAndSwitchesToTeachers)
{
    // The empty name joins "3D" under "#", so four contacts make three sections. Both replies are
    // in place before the screen opens, since the first request leaves on opening.
    first.on("POST", "/contact/getParentsV4", contacts({"张三", "Gary", "3D", ""}));
    first.on("POST", "/contact/getTeacherV4", contacts({"王丽", "amy"}));
    open();
    ASSERT_TRUE(waitForSections({"#", "g", "z"}));
    const auto &sent = first.lastRequest();
    EXPECT_EQ(sent.path, "/contact/getParentsV4");
    // Compared as an ordered list, so a moved, added or missing field fails too. For the parents
    // list `userId` carries the class id, not the teacher's id.
    EXPECT_EQ(sent.formFields, (QList<QPair<QString, QString>>{
                                   {"userId", "C1"}, {"userRole", "3"}, {"pageSize", "2000"}, {"pageNum", "1"}, {"areaCode", "44000000"}}));
    EXPECT_TRUE(book->parentButton->isSelected());
    // The index has 26 titles although the list has three sections, so a title can be touched that
    // has no section of its own.
    EXPECT_EQ(book->tableSection->sectionIndexTitles().size(), 26);
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("address-book-parents"));

    // Tapping the selected segment asks nothing; the other one asks for the teachers.
    const int before = callsTo(first, "/contact/getParentsV4");
    book->bottomButtonAction(book->parentButton);
    // Lets the event loop run, so a request wrongly started by the tap would be counted before the
    // comparison.
    testsupport::spin();
    EXPECT_EQ(callsTo(first, "/contact/getParentsV4"), before);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return book->teacherButton; }));
    ASSERT_TRUE(waitForSections({"a", "w"}));
    EXPECT_EQ(first.lastRequest().path, "/contact/getTeacherV4");
    EXPECT_EQ(first.lastRequest().formField("userId"), "12345");
    // The coloured line marks the selected segment by sharing its left edge.
    EXPECT_EQ(book->colorLineView->frame().x(), book->teacherButton->frame().x());
}

TEST_F(AddressBookScreenTest, IndexSearchDialAndText)
{
    // Ten names give seven keys: "王五" and "吴十" share "w", and "张三", "赵六" and "周九" share "z". The
    // list also has to be long enough for a jump to "w" to scroll.
    QStringList names;
    for (const char *n : {"3D", "Gary", "张三", "李四", "王五", "赵六", "陈七", "杨八", "周九", "吴十"})
        names.append(QString::fromUtf8(n));
    first.on("POST", "/contact/getParentsV4", contacts(names));
    open();
    ASSERT_TRUE(waitForSections({"#", "c", "g", "l", "w", "y", "z"}));

    // An index letter scrolls its section to the top; one without contacts to the first.
    book->jumpToIndexTitle("w");
    EXPECT_GT(book->tableSection->contentOffset().y(), 0);
    book->jumpToIndexTitle("q");
    EXPECT_EQ(book->tableSection->contentOffset().y(), 0);

    // The call button dials the encoded number.
    auto *cell = qobject_cast<ContactCell *>(book->tableSection->cellForRow({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titleLabel->text(), "3D");
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cell->dialButton; }));
    ASSERT_EQ(platform::UrlOpener::recorded().size(), 1);
    EXPECT_EQ(platform::UrlOpener::recorded().first().toString(), "tel:+8613900139001");

    // The text button opens the composer for the contact; without SMS the HUD says so.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cell->mailButtton; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return book->composer != nullptr; }));
    // The recipient is the percent-encoded number with "%20" for the spaces, unlike the dialed URL
    // above, which has them removed.
    EXPECT_EQ(book->composer->recipients(), QStringList{"+86%20139%200013%209001"});
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("address-book-composer"));
    book->composer->finishWithResult(platform::MessageComposeViewController::Result::Cancelled);
    // The composer has to be gone before the iPad step, which presses the same button again and
    // expects a HUD in its place.
    ASSERT_TRUE(testsupport::waitFor([&] { return book->composer == nullptr; }));
    platform::Device::setMachine(QStringLiteral("iPad2,1"));
    book->cellButtonAction(cell->mailButtton);
    EXPECT_TRUE(waitForHud(AddressBookViewController::kNoSmsText));

    // Search: no match empties the list, an empty field says so, the clear brings all back.
    book->searchTextField->setText("Zed");
    book->searchPerson();
    EXPECT_TRUE(book->sections.allKeys.isEmpty());
    book->searchTextField->setText("张");
    book->searchPerson();
    EXPECT_EQ(book->sections.allKeys, QStringList{"z"});
    // Restores the seven sections from the held contacts and leaves the field empty, which sets up
    // the empty-search message below.
    book->clearSearch();
    EXPECT_EQ(book->searchTextField->text(), "");
    EXPECT_EQ(book->sections.allKeys.size(), 7);
    book->searchPerson();
    EXPECT_TRUE(waitForHud(AddressBookViewController::kEmptySearchText));
}

// The search field's clear button, after a search or in the middle of typing one, closes the
// keyboard, empties the field and brings the whole list back; the field does not stay editing.
TEST_F(AddressBookScreenTest, TheSearchFieldsClearButtonClosesTheKeyboardAndBringsTheWholeListBack)
{
    first.on("POST", "/contact/getParentsV4", contacts({"3D", "Gary", "张三", "李四"}));
    open();
    const QStringList all{"#", "g", "l", "z"};
    ASSERT_TRUE(waitForSections(all));
    platform::TextField *field = book->searchTextField;
    EXPECT_FALSE(field->clearButton()->isVisibleOnScreen()); // nothing to clear yet

    // `searched` is what the list shows just before the clear. Typing alone leaves it whole;
    // pressing Return narrows it to "z". The clear has to give the same end state from both.
    const struct {
        const char *name;
        bool searchFirst;
        QStringList searched;
    } cases[] = {
        {"after a search", true, {"z"}},
        {"while typing", false, all},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass starts from an unfocused field, which the end of the previous pass guarantees,
        // so the tap has to bring the focus itself.
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return field; }));
        ASSERT_TRUE(field->isFirstResponder());
        testsupport::typeText(field, QStringLiteral("张"));
        if (c.searchFirst)
            platform::Keyboard::shared().pressReturn();
        EXPECT_EQ(book->sections.allKeys, c.searched);
        ASSERT_TRUE(field->clearButton()->isVisibleOnScreen());
        testsupport::screenshot(platform::Screen::main().display(),
                                QStringLiteral("address-book-search-%1").arg(c.searchFirst ? "done" : "typing"));
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return field->clearButton(); }));
        EXPECT_EQ(field->text(), QString());
        EXPECT_FALSE(field->isFirstResponder());
        // Focus is lost at once, but the keyboard may take a moment to leave, so this is waited
        // for while the focus is checked directly.
        EXPECT_TRUE(testsupport::waitFor([] { return !platform::Keyboard::shared().isVisible(); }));
        EXPECT_EQ(book->sections.allKeys, all);
        EXPECT_FALSE(field->clearButton()->isVisibleOnScreen());
    }
}

TEST_F(AddressBookScreenTest, FailuresKeepTheListAndAnEmptyReplySaysSo)
{
    // A parent opens on the teachers, so just that reply is registered. The role has to change
    // before `open()`, which picks the list and the ids from it.
    SettingData::sharedSettingData().userType = UserTypeParent;
    first.on("POST", "/contact/getTeacherV4", contacts({"王丽"}));
    open();
    ASSERT_TRUE(waitForSections({"w"}));
    EXPECT_EQ(first.lastRequest().formField("userId"), "R7");
    EXPECT_EQ(first.lastRequest().formField("userRole"), "4");
    EXPECT_TRUE(book->teacherButton->isSelected());

    struct Case {
        const char *label;
        FakeReply reply;
        QString hud;
        QStringList keys;
    };
    // The order counts. The first two cases fail and must leave the "w" from opening in place; the
    // last is a success whose `result` is an object, which counts as no contacts and clears the
    // list. Put first, it would leave no "w" for the others to keep.
    const Case cases[] = {
        {"server error", FakeReply::json(R"({"code":500,"msg":"系统繁忙"})"), "系统繁忙", {"w"}},
        {"html page", FakeReply::text("<html>502</html>"), AddressBookViewController::kFailedText, {"w"}},
        {"result object", FakeReply::json(R"({"code":200,"result":{}})"), AddressBookViewController::kEmptyText, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        first.on("POST", "/contact/getTeacherV4", c.reply);
        book->postDataToService();
        // The HUD is awaited before the keys are read. In the failing cases the keys do not
        // change, so they alone could not show that the reply had been handled.
        ASSERT_TRUE(waitForHud(c.hud));
        EXPECT_EQ(book->sections.allKeys, c.keys);
    }
}
