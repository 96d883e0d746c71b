/*
 * Exercises the user's own tab, meaning its header, menu, popover lists, role switch and exit
 * prompt, through simulated taps and fake server replies. The tests of the tab call open, which
 * fills the shared SettingData for one kind of user and then shows a new controller. Rows are
 * found by their text, since their numbers differ from kind to kind. Results are read back from
 * SettingData, from the notifications gathered in posted, from the requests the fake server
 * recorded and from the visible alerts. Much of this state outlives a controller, so the order of
 * set-up, tap and check matters.
 */
#include "app_account/AccountScreenFixture.h"

#include "app/LoginViewController.h"
#include "app/MainBWKViewController.h"
#include "app/MenuCell.h"
#include "app/MineHeadCell.h"
#include "app/ModifyPasswordViewController.h"
#include "app/PersonalDataViewController.h"
#include "core/AppNotifications.h"
#include "core/foundation/BwkKit.h"
#include "info/DiscoveryCell.h"
#include "info/SettingCentreViewController.h"
#include "media/contacts/AddressBookViewController.h"
#include "pickup/GetLeavingNotsViewController.h"
#include "platform/foundation/KeychainItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/PopoverList.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TouchSimulator.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include "support/StillTap.h"

using namespace std::chrono_literals;
using platform::AlertView;
using platform::IndexPath;
using platform::PopoverList;
using platform::TouchSimulator;
using testsupport::FakeReply;

namespace {

// storeCredentials puts this pair into the keychain, and the role switch tests look for it in the
// login request. That shows the switch used the kept credentials and did not ask for new ones.
const QString kAccount = QStringLiteral("13800000003");
const QString kPassword = QStringLiteral("Star2024go");

// The ids derive from the one passed in: c2 gives the schoolId c2s and the classRoleId c2r. The
// tests compare whole entries with currentClassDict, so two entries must never come out equal.
QVariantMap classEntry(const QString &id, const QString &className, const QString &child, const QString &school)
{
    return {{QStringLiteral("classId"), id},       {QStringLiteral("className"), className},
            {QStringLiteral("name"), child},        {QStringLiteral("schoolName"), school},
            {QStringLiteral("schoolId"), id + "s"}, {QStringLiteral("classRoleId"), id + "r"}};
}

// The order matters: becomeUser makes entry 0 the current one, and the switching test taps row 2
// to reach c3. Class, child and school differ in each entry, so a check on one of them is enough
// to tell which entry is shown.
const QVariantList kClasses = {classEntry("c1", "小一班", "王小明", "向日葵幼儿园"),
                               classEntry("c2", "中二班", "王小红", "蒲公英幼儿园"),
                               classEntry("c3", "大三班", "王小刚", "百合幼儿园")};

// A login reply listing the given roles, each with one class in its own school.
QByteArray loginReply(const QVariantList &roles, int code = 200, const QString &msg = QStringLiteral("登录成功"))
{
    // The defaults describe a success. A refusal is made with an empty role list and another code,
    // as in loginReply({}, 500, msg), and msg is then the text the HUD is expected to show.
    const QVariantMap body{{"code", code}, {"msg", msg}, {"result", QVariantMap{{"securityLevel", 1}, {"roles", roles}}}};
    return QJsonDocument(QJsonObject::fromVariantMap(body)).toJson();
}

// The tests use roleId 3 for the teacher and 4 for the parent. The class id is built from it, so
// role 4 gets class k4 and the two roles of one reply never share a class.
QVariantMap role(int roleId, const QString &userName, const QString &className, const QString &school)
{
    return {{"userId", "u7"},
            {"userName", userName},
            {"roleId", roleId},
            {"provinceCode", "11000000"},
            {"systemUserRole", 1},
            {"classes", QVariantList{QVariantMap{{"classId", "k" + QString::number(roleId)},
                                                 {"className", className},
                                                 {"name", className},
                                                 {"schoolName", school}}}}};
}

} // namespace

class MeTabTest : public AccountScreenFixture {
protected:
    // Null until open is called, and null again once the controller is deleted. The helpers that
    // read the menu and the header use it without a check, so a test must call open before them.
    QPointer<MainBWKViewController> me;
    // Names of the watched notifications in the order they arrived. It also collects what happens
    // while a controller is being opened, so a test that looks at one step clears it just before
    // that step.
    QStringList posted;

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        platform::UserDefaults::standard().reload();
        // Watching all three lets a test compare the whole list: a class switch has to add
        // TeacherClassSwitched and nothing else, so a stray baby switch or login announcement
        // fails it too.
        for (const QString &name : {AppNotifications::TeacherClassSwitched,
                                    AppNotifications::ParentsBabySwitched,
                                    AppNotifications::RegisterSuccess})
            platform::NotificationCenter::defaultCenter().addObserver(
                &observer, name, [this](const platform::Notification &n) { posted << n.name; });
    }

    void TearDown() override
    {
        // The exit test installs a handler that refers to a local list of the test body. That list
        // is gone by now, so the handler must not stay installed.
        MainBWKViewController::setExitHandler({});
        for (AlertView *alert : AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        // openLists returns a list of its own, so closing a popover does not change the one being
        // walked.
        for (PopoverList *list : openLists())
            list->dismiss();
        // The password layout test ends with an empty mode size. The mode belongs to the shared
        // main screen, so without this line it would carry over into the next test.
        platform::Screen::main().setCurrentModeSize(QSize(640, 1136));
        AccountScreenFixture::TearDown();
    }

    enum class Kind { Teacher, Parent, TwoRoleTeacher, TwoRoleParent, SelfRegistered, Guest };

    // Writes the shared settings as a login of this kind would leave them. It builds no
    // controller, so it has to run before one is constructed, as open does.
    static void becomeUser(Kind kind)
    {
        SettingData &data = SettingData::sharedSettingData();
        data.isLogoIn = kind != Kind::Guest;
        // Guest and the two parent kinds are picked out first. What remains, SelfRegistered
        // included, falls through to teacher.
        data.userType = kind == Kind::Guest ? UserTypeGuest
                        : kind == Kind::Parent || kind == Kind::TwoRoleParent ? UserTypeParent
                                                                              : UserTypeTeacher;
        // SelfRegistered gets isDoubleType as well, together with systemUserRole 2. The menu test
        // can thus show that such a user is offered no role switch even though the double flag is
        // set.
        data.isDoubleType = kind == Kind::TwoRoleTeacher || kind == Kind::TwoRoleParent || kind == Kind::SelfRegistered;
        data.systemUserRole = kind == Kind::SelfRegistered ? 2 : 1;
        data.userName = QStringLiteral("王老师");
        // The id carries the province code after a dollar sign, the same form as the userid in the
        // SOAP reply further down.
        data.userId = QStringLiteral("u7$11000000");
        data.provinceCode = QStringLiteral("11000000");
        // SelfRegistered keeps the three classes here too. That the controller's own copies are
        // empty for this kind is therefore its decision, not the result of missing data.
        data.classesArray = kind == Kind::Guest ? QVariantList() : kClasses;
        data.currentClassDict = kind == Kind::Guest ? QVariantMap() : kClasses.first().toMap();
    }

    // May be called several times in one test. Each call overwrites the user's fields and points
    // me at a new controller, so cells and lists taken from the previous one must not be used
    // afterwards.
    MainBWKViewController *open(Kind kind)
    {
        becomeUser(kind);
        me = show(new MainBWKViewController);
        return me;
    }

    // Section 1 of listArray holds the menu, one map per row. If that section is missing, value(1)
    // gives an empty variant and the result is an empty list, which is also what a guest is
    // expected to have. A text's position here is its row number in the table, and tapMenu relies
    // on that.
    QStringList menuTexts() const
    {
        QStringList texts;
        for (const QVariant &row : me->listArray().value(1).toList())
            texts << row.toMap().value(QStringLiteral("text")).toString();
        return texts;
    }

    // Null when the table has no cell for that row or the cell is of another class. Ask again
    // after a change to the data instead of keeping the pointer, since the table may show the row
    // with another cell by then.
    MineHeadCell *header() const
    {
        return qobject_cast<MineHeadCell *>(me->tableView()->cellForRow(IndexPath{0, 0}));
    }

    platform::TableViewCell *menuCell(int row) const { return me->tableView()->cellForRow(IndexPath{1, row}); }

    // Returns false without touching anything when this kind of user has no such row. The row
    // number comes from the current menu: 设置 is row 4 for a teacher but row 6 for a parent with
    // both roles. The scroll and the spin come first so that the row has a cell in its final place
    // when it is tapped.
    bool tapMenu(const QString &text)
    {
        const int row = int(menuTexts().indexOf(text));
        if (row < 0)
            return false;
        me->tableView()->scrollToRow(IndexPath{1, row}, platform::TableView::ScrollPosition::None, false);
        testsupport::spin();
        return menuCell(row) && TouchSimulator::tap(menuCell(row));
    }

    // Searches all widgets of the application, because the tests get no pointer to a list that the
    // controller opens. The isShowing check leaves out lists that are closed but not yet deleted.
    static QList<PopoverList *> openLists()
    {
        QList<PopoverList *> lists;
        for (QWidget *w : QApplication::allWidgets())
            if (auto *list = qobject_cast<PopoverList *>(w); list && list->isShowing())
                lists << list;
        return lists;
    }

    // The texts of the open list's rows and the row carrying the "selected" mark.
    static std::pair<QStringList, int> listRows(PopoverList *list)
    {
        QStringList texts;
        int marked = -1;
        // A cell does not say which picture it carries, so the mark is recognised by comparing its
        // bitmap with the one loaded here.
        const platform::Image selected = platform::Image::named(QStringLiteral("selected.png"));
        for (int row = 0; row < list->listView()->numberOfRows(0); ++row) {
            platform::TableViewCell *cell = list->listView()->cellForRow(IndexPath{0, row});
            // A row without a cell adds no text, so the texts come out shorter than the list and a
            // comparison with the expected rows fails.
            if (!cell)
                continue;
            texts << cell->textLabel()->text();
            auto *mark = qobject_cast<platform::ImageView *>(cell->accessoryView());
            // Starting from -1, marks on rows 0 and 2 give first 0 and then -2. A third mark
            // leaves it at -2, and no mark at all leaves -1.
            if (mark && mark->image().bitmap() == selected.bitmap())
                marked = marked == -1 ? row : -2; // -2: more than one row marked
        }
        return {texts, marked};
    }

    static bool tapListRow(PopoverList *list, int row)
    {
        platform::TableViewCell *cell = list->listView()->cellForRow(IndexPath{0, row});
        return cell && TouchSimulator::tap(cell);
    }

    // Must run before a role switch is confirmed, because the new login takes account and password
    // from this keychain item. The password is stored as UTF-8 bytes, so checks compare valueData
    // with toUtf8.
    static void storeCredentials()
    {
        platform::KeychainItem item(QStringLiteral("loginInfomation"));
        item.setAccount(kAccount);
        item.setValueData(kPassword.toUtf8());
        BwkKit::saveUserPlatform(QStringLiteral("11000000"));
    }

    // Null when no alert is showing, so waitFor can poll it until one appears.
    static AlertView *visibleAlert()
    {
        const QList<AlertView *> alerts = AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }

    // Declared after posted and therefore destroyed before it, which matters because the callbacks
    // registered for it append to that list.
    QObject observer;
};

// Runs through the six kinds and compares texts, icons and row heights cell by cell. The order of
// the rows is part of the check.
TEST_F(MeTabTest, EachKindOfUserHasItsOwnMenu)
{
    const struct {
        Kind kind;
        const char *name;
        QStringList texts;
        QStringList images;
    } cases[] = {
        {Kind::Teacher, "teacher",
         {"我的班级", "我的信息", "我的密码", "通讯录", "设置"},
         {"myclass_icon.png", "myinformation_icon.png", "key_icon.png", "addresslist_icon.png", "setup_icon.png"}},
        {Kind::TwoRoleTeacher, "teacher with both roles",
         {"我的班级", "我的信息", "我的密码", "切换角色", "通讯录", "设置"},
         {"myclass_icon.png", "myinformation_icon.png", "key_icon.png", "change_icon.png", "addresslist_icon.png",
          "setup_icon.png"}},
        {Kind::Parent, "parent",
         {"我的孩子", "我的信息", "我的密码", "在线请假", "通讯录", "设置"},
         {"children_icon.png", "myinformation_icon.png", "key_icon.png", "attendance_icon.png", "addresslist_icon.png",
          "setup_icon.png"}},
        {Kind::TwoRoleParent, "parent with both roles",
         {"我的孩子", "我的信息", "我的密码", "切换角色", "在线请假", "通讯录", "设置"},
         {"children_icon.png", "myinformation_icon.png", "key_icon.png", "change_icon.png", "attendance_icon.png",
          "addresslist_icon.png", "setup_icon.png"}},
        // A self-registered user counts as a teacher but has no class, and no role switch
        // even with two roles.
        {Kind::SelfRegistered, "self-registered", {"我的信息", "我的密码", "设置"},
         {"myinformation_icon.png", "key_icon.png", "setup_icon.png"}},
        {Kind::Guest, "guest", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.kind);
        EXPECT_EQ(menuTexts(), c.texts);
        // Asserted because the loop below uses the row number as an index into both the expected
        // texts and the images.
        ASSERT_EQ(me->tableView()->numberOfRows(1), c.texts.size());
        EXPECT_EQ(me->tableView()->numberOfRows(0), 1);
        for (int row = 0; row < c.texts.size(); ++row) {
            auto *cell = qobject_cast<DiscoveryCell *>(menuCell(row));
            ASSERT_NE(cell, nullptr) << row;
            EXPECT_EQ(cell->label_text()->text(), c.texts.at(row));
            const platform::Image icon = platform::Image::named(c.images.at(row));
            // Without this, a picture file that cannot be loaded could pass unnoticed: an empty
            // icon would equal the empty image of the cell.
            ASSERT_FALSE(icon.isNull()) << c.images.at(row).toStdString();
            EXPECT_EQ(cell->imageView_pic()->image().bitmap(), icon.bitmap());
            EXPECT_EQ(cell->frame().height(), MainBWKViewController::kMenuRowHeight);
        }
        // The copy for the switch list is taken for the role that has one.
        const bool teacherList = c.kind == Kind::Teacher || c.kind == Kind::TwoRoleTeacher;
        // For SelfRegistered and Guest both flags are false, so both copies have to be empty. For
        // the other kinds exactly one holds the three entries.
        const bool parentList = c.kind == Kind::Parent || c.kind == Kind::TwoRoleParent;
        EXPECT_EQ(me->classArray().size(), teacherList ? kClasses.size() : 0);
        EXPECT_EQ(me->childArray().size(), parentList ? kClasses.size() : 0);
        // Takes the controller off the window and lets pending events run, so that the next kind
        // starts without the screen of the last one.
        window->setRootViewController(nullptr);
        testsupport::spin();
    }
}

TEST_F(MeTabTest, HeaderShowsNameSchoolAndPicture)
{
    open(Kind::Teacher);
    MineHeadCell *cell = header();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->frame().height(), MainBWKViewController::kHeaderRowHeight);
    EXPECT_EQ(cell->phoneLab()->text(), QStringLiteral("王老师"));
    EXPECT_EQ(cell->schoolNameLab()->text(), QStringLiteral("向日葵幼儿园"));
    EXPECT_EQ(cell->schoolNameLab()->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(cell->selectionStyle(), platform::TableViewCell::SelectionStyle::None);
    // Without a picture address the placeholder shows; the picture is round.
    EXPECT_EQ(cell->userImagV()->image().bitmap(), platform::Image::named("default_avatar_bg.png").bitmap());
    // A radius of half the height turns a square picture into a circle.
    EXPECT_EQ(cell->userImagV()->cornerRadius(), cell->userImagV()->frame().height() / 2);
    EXPECT_EQ(cell->backgroundImageView()->image().bitmap(), platform::Image::named("pindrelback.jpg").bitmap());
    EXPECT_EQ(me->tableView()->frame(), QRectF(0, 0, 320, 568 - 113));

    // A tap on the header opens nothing.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cell; }));
    // Gives a push that should not happen the chance to show up. One controller on the stack then
    // means that the tab is still alone.
    testsupport::spin();
    EXPECT_EQ(nav->viewControllers().size(), 1);
    testsupport::screenshot(window.get(), QStringLiteral("me-tab-teacher"));

    // A new name or picture stored by the personal data request shows at once.
    first.on("GET", "/me.png", FakeReply{200, "image/png", {}, testsupport::imageBytes(QColor(255, 140, 0), QSize(60, 60))});
    SettingData &data = SettingData::sharedSettingData();
    data.userName = QStringLiteral("李老师");
    data.avatarUrl = first.baseUrl() + QStringLiteral("/me.png");
    platform::NotificationCenter::defaultCenter().post(AppNotifications::PersonalInformationUpdated);
    // Read straight after the post with no waiting, so the name has to change within the
    // notification itself. The picture is fetched from the fake server and is therefore waited for
    // below.
    EXPECT_EQ(header()->phoneLab()->text(), QStringLiteral("李老师"));
    // The reply is a plain orange picture of 60 by 60, so pixel (30, 30) lies in its middle, clear
    // of the edges.
    EXPECT_TRUE(testsupport::waitFor([&] { return header()->userImagV()->image().bitmap().pixelColor(30, 30) == QColor(255, 140, 0); }));
}

TEST_F(MeTabTest, RowsOpenTheirScreens)
{
    const struct {
        Kind kind;
        const char *row;
        const char *className;
    } cases[] = {
        {Kind::Teacher, "我的信息", PersonalDataViewController::staticMetaObject.className()},
        {Kind::Teacher, "我的密码", ModifyPasswordViewController::staticMetaObject.className()},
        {Kind::Teacher, "通讯录", AddressBookViewController::staticMetaObject.className()},
        {Kind::Teacher, "设置", SettingCentreViewController::staticMetaObject.className()},
        {Kind::Parent, "在线请假", GetLeavingNotsViewController::staticMetaObject.className()},
        {Kind::Parent, "通讯录", AddressBookViewController::staticMetaObject.className()},
        {Kind::SelfRegistered, "设置", SettingCentreViewController::staticMetaObject.className()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        open(c.kind);
        ASSERT_TRUE(tapMenu(QString::fromUtf8(c.row)));
        // Two controllers are the tab itself and the one screen the tap pushed.
        ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }));
        // Compares the name of the actual class, so a subclass of the expected screen would not
        // pass.
        EXPECT_STREQ(nav->topViewController()->metaObject()->className(), c.className);
        EXPECT_TRUE(openLists().isEmpty());
        // The tapped row does not stay selected.
        EXPECT_TRUE(me->tableView()->indexPathForSelectedRow() == std::nullopt);
    }
}

// Two quick taps on a row, as a quick person double-taps it: the second lands while the
// screen the first pushed slides in, and pushes nothing more. One back leaves the person on 我的.
TEST_F(MeTabTest, TwoQuickTapsOnARowPushItsScreenOnce)
{
    // The slide at its real speed: the second tap comes while it moves.
    platform::Animation::setSpeedFactor(1);
    // The parent's menu is used because it holds all five of these rows. Its remaining row, 我的孩子,
    // opens a popover list and pushes no screen.
    for (const char *row : {"我的信息", "我的密码", "在线请假", "通讯录", "设置"}) {
        SCOPED_TRACE(row);
        open(Kind::Parent);
        const int index = int(menuTexts().indexOf(QString::fromUtf8(row)));
        ASSERT_GE(index, 0);
        me->tableView()->scrollToRow(IndexPath{1, index}, platform::TableView::ScrollPosition::None, false);
        testsupport::spin();
        // The point is kept, not the cell. The second tap has to land where the first one did,
        // whatever the sliding screen has put there in the meantime.
        const QPointF place = TouchSimulator::centerOf(menuCell(index));
        // A busy machine may bring the test back only after the slide is over: then the taps
        // were not quick ones, and the person tries again from 我的.
        bool secondTapWhileSliding = false;
        // Each further attempt first lets the slide finish and then pops without animation, so
        // every first tap starts from the tab at rest. The loop ends as soon as an animation is
        // still running 80 ms after the tap.
        for (int attempt = 0; attempt < 50 && !secondTapWhileSliding; ++attempt) {
            if (attempt > 0) {
                ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::runningCount() == 0; }));
                nav->popViewController(false);
                testsupport::spin();
            }
            TouchSimulator::tap(place);
            testsupport::spin(80ms);
            secondTapWhileSliding = platform::Animation::runningCount() > 0;
        }
        ASSERT_TRUE(secondTapWhileSliding) << "the push was over before the second tap, 50 times";
        TouchSimulator::tap(place);
        ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::runningCount() == 0; }));
        testsupport::spin();
        // The tab and one pushed screen make 2. Had the second tap pushed as well, there would be
        // 3.
        EXPECT_EQ(nav->viewControllers().size(), 2);
        nav->popViewController(false);
        testsupport::spin();
    }
    platform::Animation::setSpeedFactor(0);
}

TEST_F(MeTabTest, PasswordScreenLayoutFollowsTheScreenMode)
{
    const struct {
        QSize mode;
        QString layout;
    } cases[] = {{QSize(640, 1136), QStringLiteral("ModifyPasswordViewController-ip5")},
                 {QSize(640, 960), QStringLiteral("ModifyPasswordViewController")},
                 {QSize(), QStringLiteral("ModifyPasswordViewController")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout.toStdString());
        // Set before the controller is opened, so the mode is in place when the tap creates the
        // password screen. Of the three modes only 640 by 1136 leads to the -ip5 layout; the
        // shorter screen and the empty size both get the plain one.
        platform::Screen::main().setCurrentModeSize(c.mode);
        open(Kind::Parent);
        ASSERT_TRUE(tapMenu(QStringLiteral("我的密码")));
        ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }));
        EXPECT_EQ(nav->topViewController()->nibName(), c.layout);
    }
}

TEST_F(MeTabTest, ClassAndChildListsSwitchTheCurrentEntry)
{
    const struct {
        Kind kind;
        const char *row;
        const char *title;
        QStringList texts;
        QString notification;
        // A pointer to the member that this kind of list records its row in. It lets one loop
        // check classSelectedRow for the teacher and childSelectedRow for the parent, while
        // selectedRow is written for both.
        qint64 SettingData::*record;
    } cases[] = {
        {Kind::Teacher, "我的班级", "切换班级", {"小一班", "中二班", "大三班"},
         AppNotifications::TeacherClassSwitched, &SettingData::classSelectedRow},
        {Kind::Parent, "我的孩子", "切换孩子", {"王小明", "王小红", "王小刚"},
         AppNotifications::ParentsBabySwitched, &SettingData::childSelectedRow},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        open(c.kind);
        SettingData &data = SettingData::sharedSettingData();
        posted.clear();

        ASSERT_TRUE(tapMenu(QString::fromUtf8(c.row)));
        ASSERT_EQ(openLists().size(), 1);
        PopoverList *list = openLists().first();
        EXPECT_EQ(list->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(list->frame().size(), QSizeF(240, 200));
        EXPECT_EQ(list->backgroundColor(), QColor(239, 240, 239));
        EXPECT_EQ(listRows(list), std::make_pair(c.texts, 0));
        testsupport::spin();
        platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(),
                                              QStringLiteral("me-tab-list-%1").arg(int(c.kind)));

        // Tapping a row only moves the mark.
        ASSERT_TRUE(tapListRow(list, 2));
        EXPECT_EQ(listRows(list).second, 2);
        EXPECT_EQ(data.currentClassDict, kClasses.first().toMap());
        EXPECT_TRUE(posted.isEmpty());

        // Confirming is what applies the choice. Row 2 becomes the current entry c3, both records
        // hold 2, and one notification goes out, the one that belongs to this kind of user.
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return list->doneButton(); }));
        ASSERT_TRUE(testsupport::waitFor([] { return openLists().isEmpty(); }));
        EXPECT_EQ(data.currentClassDict, kClasses.at(2).toMap());
        EXPECT_EQ(data.selectedRow, 2);
        EXPECT_EQ(data.*(c.record), 2);
        EXPECT_EQ(posted, QStringList{c.notification});
        EXPECT_EQ(header()->schoolNameLab()->text(), QStringLiteral("百合幼儿园"));

        // Reopened, the list marks the new entry; confirming it again changes nothing.
        posted.clear();
        ASSERT_TRUE(tapMenu(QString::fromUtf8(c.row)));
        // value(0) gives null on an empty list where first() would not be allowed, so a list that
        // failed to open is reported by the assertion below.
        list = openLists().value(0);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(listRows(list).second, 2);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return list->doneButton(); }));
        EXPECT_TRUE(posted.isEmpty());
        EXPECT_EQ(data.currentClassDict, kClasses.at(2).toMap());

        // A touch outside the list closes it and keeps everything.
        ASSERT_TRUE(tapMenu(QString::fromUtf8(c.row)));
        list = openLists().value(0);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(tapListRow(list, 0));
        // Row 0 was tapped just before, so there is an unconfirmed choice that differs from the
        // current entry 2. The touch outside has to drop it.
        list->tapOutside();
        ASSERT_TRUE(testsupport::waitFor([] { return openLists().isEmpty(); }));
        EXPECT_TRUE(posted.isEmpty());
        EXPECT_EQ(data.currentClassDict, kClasses.at(2).toMap());
        EXPECT_EQ(data.*(c.record), 2);
    }
}

// After a login the current entry is the first again while this tab's records still name
// the entry it last switched to; the list marks the real current entry and never reads
// past the end.
TEST_F(MeTabTest, TheMarkFollowsTheCurrentEntryNotAStaleRecord)
{
    open(Kind::Teacher);
    SettingData &data = SettingData::sharedSettingData();
    // Row 7 does not exist in a list of three, while the current entry is the one at index 1. Only
    // a mark that is looked up from the entry itself can come out as 1.
    data.classSelectedRow = 7;
    data.currentClassDict = kClasses.at(1).toMap();
    ASSERT_TRUE(tapMenu(QStringLiteral("我的班级")));
    PopoverList *list = openLists().value(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(listRows(list).second, 1);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return list->doneButton(); }));
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(data.currentClassDict, kClasses.at(1).toMap());

    // An entry that is not in the list marks no row; confirming without a choice keeps it.
    data.currentClassDict = classEntry("c9", "别的班", "", "别的园");
    ASSERT_TRUE(tapMenu(QStringLiteral("我的班级")));
    list = openLists().value(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(listRows(list).second, -1);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return list->doneButton(); }));
    EXPECT_EQ(data.currentClassDict.value("classId"), QStringLiteral("c9"));
    EXPECT_TRUE(posted.isEmpty());

    // The list was copied when the rows were built; a store emptied since then is never
    // read past its end.
    ASSERT_TRUE(tapMenu(QStringLiteral("我的班级")));
    list = openLists().value(0);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(tapListRow(list, 2));
    // Row 2 was a valid choice when it was tapped, but the store has no entries left when it is
    // confirmed. The current entry has to stay c9 and no switch may be announced.
    data.classesArray.clear();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return list->doneButton(); }));
    EXPECT_EQ(data.currentClassDict.value("classId"), QStringLiteral("c9"));
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(MeTabTest, RoleSwitchLogsInAgainWithTheKeptCredentialsAsTheOtherRole)
{
    storeCredentials();
    // The reply offers both roles with different names and schools, so the checks at the end can
    // tell which one was taken.
    first.on("GET", "/publicV4/loginV4",
             FakeReply::json(loginReply({role(3, "王老师", "大一班", "向日葵幼儿园"), role(4, "王妈妈", "小二班", "蒲公英幼儿园")})));
    open(Kind::TwoRoleTeacher);
    SettingData &data = SettingData::sharedSettingData();

    ASSERT_TRUE(tapMenu(QStringLiteral("切换角色")));
    PopoverList *list = openLists().value(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), QStringLiteral("角色切换"));
    // Row 0 is the teacher and row 1 the parent. The login sends these as types 3 and 4, so
    // confirming row 1 is expected to store "4".
    EXPECT_EQ(listRows(list), std::make_pair(QStringList{"教师", "家长"}, 0));
    ASSERT_TRUE(tapListRow(list, 1));
    EXPECT_EQ(listRows(list).second, 1);
    // Nothing changes before the choice is confirmed.
    EXPECT_EQ(data.userType, UserTypeTeacher);
    EXPECT_EQ(first.requestCount(), 0);

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return list->doneButton(); }));
    // Checked right after the tap, before waiting for the login: the flag and the new type, in the
    // user defaults as well as in the settings file, are already written by then.
    EXPECT_TRUE(data.isFromMainBWKVC);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("changeType"), QStringLiteral("4"));
    EXPECT_EQ(platform::Plist::read(SettingData::settingFilePath()).toMap().value("loginIp").toString(),
              QStringLiteral("4"));
    ASSERT_TRUE(testsupport::waitFor([&] { return posted.contains(AppNotifications::RegisterSuccess); }));

    // One confirmed choice must lead to exactly one login request.
    ASSERT_EQ(first.requestCount(), 1);
    const testsupport::RecordedRequest login = first.lastRequest();
    EXPECT_EQ(login.path, "/publicV4/loginV4");
    EXPECT_EQ(login.queryItem("loginName"), kAccount);
    EXPECT_EQ(login.queryItem("password"), kPassword);
    // The parent's role of the reply was taken without asking.
    EXPECT_EQ(data.userType, UserTypeParent);
    EXPECT_EQ(data.userName, QStringLiteral("王妈妈"));
    EXPECT_EQ(data.currentClassDict.value("schoolName"), QStringLiteral("蒲公英幼儿园"));
    EXPECT_TRUE(data.isLogoIn);
    EXPECT_EQ(menuTexts(), (QStringList{"我的孩子", "我的信息", "我的密码", "切换角色", "在线请假", "通讯录", "设置"}));
    EXPECT_EQ(header()->schoolNameLab()->text(), QStringLiteral("蒲公英幼儿园"));
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    testsupport::screenshot(window.get(), QStringLiteral("me-tab-parent"));
}

TEST_F(MeTabTest, ClosingTheRoleListWithoutANewRoleStartsNoLogin)
{
    storeCredentials();
    open(Kind::TwoRoleParent);
    SettingData &data = SettingData::sharedSettingData();

    // Another role tapped, then the list closed by a touch outside.
    ASSERT_TRUE(tapMenu(QStringLiteral("切换角色")));
    PopoverList *list = openLists().value(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(listRows(list).second, 1);
    ASSERT_TRUE(tapListRow(list, 0));
    list->tapOutside();
    ASSERT_TRUE(testsupport::waitFor([] { return openLists().isEmpty(); }));
    EXPECT_EQ(data.userType, UserTypeParent);
    EXPECT_FALSE(data.isFromMainBWKVC);

    // Reopened, the list marks the real role; confirmed unchanged, it only notes where the
    // next login comes from.
    ASSERT_TRUE(tapMenu(QStringLiteral("切换角色")));
    list = openLists().value(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(listRows(list).second, 1);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return list->doneButton(); }));
    EXPECT_TRUE(testsupport::waitFor([&] { return data.isFromMainBWKVC; }));
    // A login started by mistake could still be on its way. Waiting here makes the count of zero
    // below mean that none was sent.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(data.userType, UserTypeParent);
    EXPECT_EQ(first.requestCount(), 0);
    EXPECT_FALSE(platform::UserDefaults::standard().value("changeType").isValid());
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(MeTabTest, AFailedRoleSwitchRestoresTheRoleAndOffersTheLoginScreen)
{
    const struct {
        const char *name;
        FakeReply reply;
        QString hud;
        // A refusal means the kept credentials no longer work, and they are expected to be wiped.
        // A lost connection says nothing about them, so they have to survive.
        bool credentialsKept;
    } cases[] = {
        {"refused", FakeReply::json(loginReply({}, 500, QStringLiteral("密码错误"))), QStringLiteral("密码错误"), false},
        {"connection lost", FakeReply::dropped(), QStringLiteral("网络连接失败，请您重试"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        storeCredentials();
        first.on("GET", "/publicV4/loginV4", c.reply);
        open(Kind::TwoRoleTeacher);
        SettingData &data = SettingData::sharedSettingData();
        // Gives both stores a known old type. The switch overwrites them with 4 before the login
        // is answered, so finding 3 again afterwards shows that the failure put the old value
        // back.
        data.upDateLoginIp(QStringLiteral("3"));
        platform::UserDefaults::standard().setValue("changeType", QStringLiteral("3"));

        ASSERT_TRUE(tapMenu(QStringLiteral("切换角色")));
        PopoverList *list = openLists().value(0);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(tapListRow(list, 1));
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return list->doneButton(); }));

        ASSERT_TRUE(testsupport::waitFor([] { return visibleAlert() != nullptr; }));
        AlertView *alert = visibleAlert();
        EXPECT_EQ(alert->title(), QStringLiteral("切换用户失败"));
        EXPECT_EQ(alert->tag(), MainBWKViewController::kRoleSwitchFailedAlertTag);
        EXPECT_EQ(alert->buttonTitles(), QStringList{"重新登录"});
        EXPECT_EQ(hud(), c.hud);
        EXPECT_EQ(data.userType, UserTypeTeacher);
        EXPECT_EQ(data.loginip, QStringLiteral("3"));
        EXPECT_EQ(platform::Plist::read(SettingData::settingFilePath()).toMap().value("loginIp").toString(),
                  QStringLiteral("3"));
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("changeType"), QStringLiteral("3"));
        EXPECT_EQ(menuTexts().first(), QStringLiteral("我的班级"));
        const platform::KeychainItem item(QStringLiteral("loginInfomation"));
        EXPECT_EQ(item.account(), c.credentialsKept ? kAccount : QString());
        EXPECT_EQ(item.valueData(), c.credentialsKept ? kPassword.toUtf8() : QByteArray());

        alert->clickButtonAtIndex(0);
        // The login screen may be presented by the tab or by its navigation controller; the test
        // accepts either.
        ASSERT_TRUE(testsupport::waitFor([&] { return nav->presentedViewController() || me->presentedViewController(); }));
        platform::ViewController *presented = me->presentedViewController() ? me->presentedViewController()
                                                                            : nav->presentedViewController();
        EXPECT_NE(qobject_cast<LoginViewController *>(presented), nullptr);
        // Removes the tab together with the login screen it presented, so the next case opens on
        // an empty window.
        window->setRootViewController(nullptr);
        testsupport::spin();
    }
}

TEST_F(MeTabTest, TheSoapReloginStoresTheRoleTypeOrFails)
{
    storeCredentials();
    open(Kind::TwoRoleTeacher);
    SettingData::sharedSettingData().provinceCodeTwo = QStringLiteral("11000000");
    first.on("POST", "/UserInterface.asmx",
             soapReply("userLoginV1", R"({"result":"success","msg":{"userid":"u7$11000000","allType":"30"}})"));
    // Called directly and not through the role list. The argument has to turn up as loginIP in the
    // request.
    me->reloginForRoleSwitchPostToServiceOld(QStringLiteral("4"));
    EXPECT_EQ(hud(), QStringLiteral("正在切换角色"));
    ASSERT_TRUE(testsupport::waitFor([&] { return posted.contains(AppNotifications::RegisterSuccess); }));
    const testsupport::RecordedRequest sent = first.lastRequest();
    const QList<QPair<QString, QString>> fields = {{"mobilePhoneNumber", kAccount},
                                                   {"userPwd", kPassword},
                                                   {"provinceCode", "11000000"},
                                                   {"loginIP", "4"}};
    // Both sides are ordered lists of pairs, so the order of the fields is checked along with
    // their names and values.
    EXPECT_EQ(soapChildren(sent.body, "userLoginV1"), fields);
    // The allType of the reply is kept under roleType as it was received.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("roleType"), QStringLiteral("30"));
    EXPECT_EQ(SettingData::sharedSettingData().loginDict.value("userid"), QStringLiteral("u7$11000000"));
    EXPECT_TRUE(SettingData::sharedSettingData().isLogoIn);

    first.on("POST", "/UserInterface.asmx", soapReply("userLoginV1", R"({"result":"fail","msg":"账号已停用"})"));
    // The refusal also empties the keychain item, so a further relogin in this test would need
    // storeCredentials again.
    me->reloginForRoleSwitchPostToServiceOld(QStringLiteral("3"));
    ASSERT_TRUE(testsupport::waitFor([] { return visibleAlert() != nullptr; }));
    EXPECT_EQ(visibleAlert()->title(), QStringLiteral("切换用户失败"));
    EXPECT_EQ(visibleAlert()->message(), QStringLiteral("账号已停用"));
    EXPECT_EQ(platform::KeychainItem(QStringLiteral("loginInfomation")).account(), QString());
}

TEST_F(MeTabTest, ExitAsksFirstAndEndsTheAppOnlyOnConfirm)
{
    open(Kind::Teacher);
    QList<int> exits;
    // Replaces the real ending of the app, so the test process goes on and the status can be
    // recorded.
    MainBWKViewController::setExitHandler([&](int status) { exits << status; });
    // Button 0 is 取消 and button 1 is 确定. Cancelling comes first, so an exit it caused wrongly
    // would still be in the list at the end.
    for (int button : {0, 1}) {
        SCOPED_TRACE(button);
        me->exitOut();
        AlertView *alert = visibleAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), QStringLiteral("提示"));
        EXPECT_EQ(alert->message(), QStringLiteral("您确定要退出吗？"));
        EXPECT_EQ(alert->buttonTitles(), (QStringList{"取消", "确定"}));
        alert->clickButtonAtIndex(button);
        testsupport::spin(50ms);
    }
    ASSERT_TRUE(testsupport::waitFor([&] { return !exits.isEmpty(); }));
    // The 0 is the exit status, not the button. A single entry shows that cancelling ended nothing
    // and that confirming ended the app once.
    EXPECT_EQ(exits, QList<int>{0});
}

TEST_F(MeTabTest, MenuCellReportsItsSwitch)
{
    struct Listener : QObject, MenuCellDelegate {
        QList<MenuCell *> reports;
        void menuCellDataWithinfo(MenuCell *cell) override { reports << cell; }
    } listener;
    auto *cell = new MenuCell;
    window->addSubview(cell);
    cell->setFrame(QRectF(0, 100, 320, 44));
    cell->mySwitch()->setFrame(QRectF(250, 6, 51, 31));
    EXPECT_EQ(cell->backImage()->frame(), QRectF(0, 0, 190, 44));
    EXPECT_EQ(cell->menuImage()->frame(), QRectF(20, 10, 22, 22));
    EXPECT_EQ(cell->titleLabel()->textColor(), QColor(Qt::white));

    // The first tap comes before a delegate is set: the switch has to turn on all the same, with
    // nobody to report to. Only the second tap may reach the listener, which is why one report is
    // expected for two taps.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cell->mySwitch(); }));
    EXPECT_TRUE(cell->mySwitch()->isOn());
    EXPECT_TRUE(listener.reports.isEmpty());
    cell->setDelegate(&listener);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cell->mySwitch(); }));
    EXPECT_EQ(listener.reports, QList<MenuCell *>{cell});
    // The cell still points to the listener, a local that ends with this test, while the window
    // outlives the test body. Deleting the cell here keeps it from being left with a dangling
    // delegate.
    delete cell;
}
