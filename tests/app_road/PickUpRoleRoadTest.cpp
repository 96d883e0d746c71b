#include "DevServerRoadFixture.h"

#include "app/LoginViewController.h"
#include "app/MainBWKViewController.h"
#include "core/AppNotifications.h"
#include "info/ClassroomViewController.h"
#include "info/SettingCentreViewController.h"
#include "notices/messages/MessageCentreCell.h"
#include "notices/messages/MessageCentreViewController.h"
#include "pickup/CustmoasButton.h"
#include "pickup/HeaderCell.h"
#include "pickup/ParentsSafePickCell.h"
#include "pickup/PickChildrenViewController.h"
#include "pickup/PickUpEvent.h"
#include "pickup/RecognizeImagesCell.h"
#include "pickup/SafePickUpViewController.h"
#include "pickup/TeacherSafePickCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverList.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchSimulator.h"
#include "tools/devserver/PickUpRoutes.h"
#include "tools/devserver/RecognizeStore.h"
#include "widgets/BQTableAlert.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>

#include <algorithm>
#include "support/StillTap.h"
#include "support/HudShown.h"

using namespace std::chrono_literals;
using platform::IndexPath;
using platform::TouchSimulator;

// One run of the whole app against the devserver, the way the people of one kindergarten
// pass a phone around: a guest logs in as a teacher, switches to the parent role, logs out,
// a parent logs in, logs out, another teacher logs in. At each step the pick-up tab shows
// the new person's class or child and nothing of the person before (not even for a moment
// when the tab shows), asks the server only with the new person's ids, the message centre
// is titled for the new person and the me tab offers the new person's rows.
class PickUpRoleRoadTest : public DevServerRoadFixture {
protected:
    struct Person {
        const char *who;
        bool teacher;
        QString userId;   // as the pick-up calls send it
        QString subject;  // the class (teacher) or child (parent) the pick-up tab is of
        QString title;    // the message centre's title
    };

    QObject m_observer;
    // What the pick-up tab showed when each login or role switch was announced.
    QList<QStringList> m_shownAtLogin;
    QStringList m_firstTabAtLogin;

    void SetUp() override
    {
        DevServerRoadFixture::SetUp();
        // The parent with both roles has a pick-up person too, whom no one else may see.
        dev.recognize().add(QStringLiteral("71003"), QStringLiteral("外公"),
                            QStringLiteral("{RESOURCE}/pictures/recognize-small-1.png"),
                            QStringLiteral("{RESOURCE}/pictures/recognize-big-1.png"));
        platform::NotificationCenter::defaultCenter().addObserver(
            &m_observer, AppNotifications::RegisterSuccess, [this](const platform::Notification &) {
                platform::ViewController *first = shell() ? shell()->viewControllers().value(0) : nullptr;
                m_firstTabAtLogin << (first ? QString::fromLatin1(first->metaObject()->className()) : QString());
                m_shownAtLogin << namesShown(first);
            });
    }

    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(&m_observer);
        DevServerRoadFixture::TearDown();
    }

    CustomTabBarController *shell() const { return app ? app->tabBarViewController() : nullptr; }

    // The shell once it has come up and the start's alerts and HUDs are gone (an alert that
    // stays is closed); null when no shell came.
    CustomTabBarController *settledShell()
    {
        CustomTabBarController *tabs = waitForShell(15000ms);
        testsupport::waitFor([] { return platform::AlertView::visibleAlerts().isEmpty() && !platform::ProgressHUD::isVisible(); },
                             4000ms);
        for (platform::AlertView *alert : platform::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        return tabs;
    }

    // A row of the me tab, tapped once the tab stands: the role choice of a login may still be
    // fading out over it, and takes the tap meanwhile.
    static bool tapMeRowWhenStill(MainBWKViewController *me, const QString &text,
                                  std::source_location where = std::source_location::current())
    {
        return testsupport::waitFor([&] { return tapRowShowing(me->tableView(), 1, text); }, 5000ms, where);
    }

    // Taps the row of `section` that shows `text`.
    static bool tapRowShowing(platform::TableView *table, int section, const QString &text)
    {
        for (int row = 0; row < table->numberOfRows(section); ++row) {
            platform::TableViewCell *cell = cellAt(table, IndexPath{section, row});
            if (!cell)
                continue;
            for (platform::Label *label : cell->findChildren<platform::Label *>())
                if (label->text() == text)
                    return TouchSimulator::tap(cell);
        }
        return false;
    }

    static platform::TableView *pickUpTable(platform::ViewController *tab)
    {
        if (auto *teacher = qobject_cast<SafePickUpViewController *>(tab))
            return teacher->tableSection;
        if (auto *parent = qobject_cast<PickChildrenViewController *>(tab))
            return parent->tableSection;
        return nullptr;
    }

    // The names a pick-up row shows: a child (teacher), or the child, an event of it or its
    // pick-up persons (parent). A blank row gives an empty name.
    static QStringList rowNames(platform::TableViewCell *cell)
    {
        QStringList names;
        if (auto *row = qobject_cast<TeacherSafePickCell *>(cell))
            names << row->username->text();
        else if (auto *header = qobject_cast<HeaderCell *>(cell))
            names << header->nameLabel->text();
        else if (auto *event = qobject_cast<ParentsSafePickCell *>(cell))
            names << event->username->text();
        else if (auto *persons = qobject_cast<RecognizeImagesCell *>(cell))
            for (CustmoasButton *tile : persons->pictureImageViews)
                if (!tile->hidden())
                    names << tile->title();
        return names;
    }

    // What the pick-up tab shows in the rows in view now.
    static QStringList namesShown(platform::ViewController *tab)
    {
        QStringList names;
        if (platform::TableView *table = pickUpTable(tab))
            for (platform::TableViewCell *cell : table->visibleCells())
                names << rowNames(cell);
        return names;
    }

    // What the pick-up tab shows in all its rows, each scrolled into view.
    static QStringList allNames(platform::ViewController *tab)
    {
        QStringList names;
        platform::TableView *table = pickUpTable(tab);
        for (int section = 0; table && section < table->numberOfSections(); ++section)
            for (int row = 0; row < table->numberOfRows(section); ++row)
                names << rowNames(cellAt(table, IndexPath{section, row}));
        return names;
    }

    static QStringList nonEmpty(QStringList names)
    {
        names.removeAll(QString());
        return names;
    }

    // The login screen that is up, presented by the shell (a guest's tap) or by the app's
    // navigation (a logout).
    LoginViewController *loginShown() const
    {
        const QList<platform::ViewController *> presenters{app && app->window() ? app->window()->rootViewController() : nullptr,
                                                           shell()};
        for (platform::ViewController *top : presenters) {
            for (; top; top = top->presentedViewController())
                if (auto *login = qobject_cast<LoginViewController *>(top))
                    return login;
        }
        return nullptr;
    }

    // On the login screen that is up: the account, the password, "登 录" and, for an account
    // with both roles, the role; then the login screen goes.
    void logIn(const QString &account, const QString &password, const QString &role = {})
    {
        ASSERT_NO_FATAL_FAILURE(sendLogin(account, password, role));
        ASSERT_TRUE(testsupport::waitFor([&] { return loginShown() == nullptr; }, 8000ms));
    }

    // logIn() up to the tap on "登 录" (and the role).
    void sendLogin(const QString &account, const QString &password, const QString &role = {})
    {
        LoginViewController *login = nullptr;
        ASSERT_TRUE(testsupport::waitFor([&] { return (login = loginShown()); }, 5000ms));
        // Touchable once it has come up.
        ASSERT_TRUE(testsupport::waitFor([&] { return login->isAppeared() && platform::AlertView::visibleAlerts().isEmpty(); }));
        // With the keyboard closed, a tap into each box, then the keyboard's text. What a logout
        // left in a box is cleared first, as with the box's clear button.
        for (platform::TextField *box : {login->username, login->password}) {
            box->setText(QString());
            box->window()->endEditing();
            ASSERT_TRUE(testsupport::waitFor([] {
                return platform::Keyboard::shared().firstResponder() == nullptr && platform::Animation::runningCount() == 0;
            }));
            ASSERT_TRUE(testsupport::tapWhenStill([&] { return box; }));
            ASSERT_TRUE(testsupport::waitFor([box] { return platform::Keyboard::shared().firstResponder() == box; }, 1000ms));
            const QString &typed = box == login->username ? account : password;
            testsupport::typeText(platform::Keyboard::shared().firstResponder(), typed);
            ASSERT_EQ(box->text(), typed);
        }
        ASSERT_TRUE(testsupport::waitFor([] { return TouchSimulator::tapButton(QStringLiteral("登 录")); }));
        if (!role.isEmpty()) {
            BQTableAlert *choice = nullptr;
            ASSERT_TRUE(testsupport::waitFor([&] {
                choice = shown<BQTableAlert>();
                return choice && choice->alertBg() && choice->alertBg()->userInteractionEnabled();
            }, 8000ms));
            ASSERT_TRUE(tapRowShowing(choice->table(), 0, role));
        }
    }

    // 我的 → 设置 → 注销登录 → 确定.
    void logOut()
    {
        shell()->tapTab(3);
        auto *me = qobject_cast<MainBWKViewController *>(shell()->selectedViewController());
        ASSERT_NE(me, nullptr);
        ASSERT_TRUE(tapMeRowWhenStill(me, QStringLiteral("设置")));
        platform::NavigationController *nav = shell()->navigationController();
        ASSERT_NE(nav, nullptr);
        SettingCentreViewController *centre = nullptr;
        ASSERT_TRUE(testsupport::waitFor([&] {
            centre = qobject_cast<SettingCentreViewController *>(nav->topViewController());
            return centre && centre->isAppeared() && centre->settingsConfirmed();
        }, 5000ms));
        ASSERT_TRUE(tapRowShowing(centre->tableView(), 1, QStringLiteral("注销登录")));
        ASSERT_TRUE(testsupport::waitFor([] { return TouchSimulator::tapButton(QStringLiteral("确定")); }));
        ASSERT_TRUE(testsupport::waitFor([&] { return loginShown() != nullptr; }));
        EXPECT_FALSE(SettingData::sharedSettingData().isLogoIn);
    }

    // 我的 → 切换角色 → `role` → 完成.
    void switchRole(const QString &role)
    {
        shell()->tapTab(3);
        auto *me = qobject_cast<MainBWKViewController *>(shell()->selectedViewController());
        ASSERT_NE(me, nullptr);
        ASSERT_TRUE(tapMeRowWhenStill(me, QStringLiteral("切换角色")));
        platform::PopoverList *list = nullptr;
        ASSERT_TRUE(testsupport::waitFor([&] { return (list = me->roleChangePopoverView()) != nullptr; }));
        // Touchable once it has come in.
        ASSERT_TRUE(testsupport::waitFor([&] { return tapRowShowing(list->listView(), 0, role); }));
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return list->doneButton(); }));
    }

    // The names of the class's children as the server lists them, sorted; a child without
    // a name is listed under no initial.
    QStringList roster(const QString &classId)
    {
        QStringList names;
        const auto day = devserver::PickUpRoutes::day(classId, QDate::currentDate(), QDateTime::currentDateTime(), dev.leaves());
        for (const QJsonValue &child : day.value_or(QJsonArray()))
            names << child.toObject().value(QStringLiteral("name")).toString();
        names = nonEmpty(names);
        names.sort();
        return names;
    }

    static QString childName(const QString &childId)
    {
        const char *const names[][2] = {{"71001", "李小宝"}, {"71002", "李朵朵"}, {"71003", "张乐乐"}};
        for (const auto &entry : names)
            if (childId == QLatin1String(entry[0]))
                return QString::fromUtf8(entry[1]);
        return {};
    }

    QStringList personsOf(const QString &childId)
    {
        QStringList names;
        for (const QJsonValue &person : dev.recognize().persons(childId))
            names << person.toObject().value(QStringLiteral("name")).toString();
        return names;
    }

    // Whether the pick-up tab has shown everything of `person`.
    bool pickUpLoaded(const Person &person)
    {
        platform::ViewController *first = shell()->viewControllers().value(0);
        if (person.teacher) {
            if (!qobject_cast<SafePickUpViewController *>(first))
                return false;
            QStringList names = allNames(first);
            names.sort();
            return names == roster(person.subject);
        }
        auto *screen = qobject_cast<PickChildrenViewController *>(first);
        if (!screen || !screen->tableSection)
            return false;
        const QStringList names = allNames(screen);
        return names.count(childName(person.subject)) == 5 && nonEmpty(names).size() == 5 + personsOf(person.subject).size();
    }

    // The pick-up tab, the messages' title, the me tab and the pick-up requests of `person`.
    void expectTabsFor(const Person &person, const QString &before)
    {
        SCOPED_TRACE(person.who);
        CustomTabBarController *tabs = shell();
        ASSERT_NE(tabs, nullptr);
        const SettingData &data = SettingData::sharedSettingData();
        ASSERT_TRUE(data.isLogoIn);
        ASSERT_EQ(data.userId.toStdString(), person.userId.toStdString());

        // When the tab showed it held nothing of the person before.
        ASSERT_FALSE(m_shownAtLogin.isEmpty());
        EXPECT_EQ(m_firstTabAtLogin.constLast().toStdString(),
                  person.teacher ? "SafePickUpViewController" : "PickChildrenViewController");
        EXPECT_EQ(nonEmpty(m_shownAtLogin.constLast()).join(',').toStdString(), "") << "left over from " << before.toStdString();

        // 接送: the person's class or child, loaded, every row filled.
        const auto hudSince = std::chrono::steady_clock::now();
        tabs->tapTab(0);
        platform::ViewController *first = tabs->selectedViewController();
        ASSERT_EQ(tabs->selectedIndex(), 0);
        EXPECT_TRUE(testsupport::waitFor([&] { return pickUpLoaded(person); }, 8000ms)) << allNames(first).join(',').toStdString();
        // The later fetch of the login has come and gone too: nothing is left deferred (the
        // parent's screen puts its login's fetch off), and every request has ended, so what the
        // log holds below is all that this login sent.
        if (auto *parentScreen = qobject_cast<PickChildrenViewController *>(first)) {
            ASSERT_TRUE(testsupport::waitFor([&] { return parentScreen->deferredFetches() == 0; }));
        }
        testsupport::waitForRequestsToEnd();
        EXPECT_TRUE(testsupport::waitFor([&] { return pickUpLoaded(person); }, 5000ms)) << allNames(first).join(',').toStdString();
        EXPECT_TRUE(platform::AlertView::visibleAlerts().isEmpty());
        EXPECT_FALSE(testsupport::hudShowedErrorSince(hudSince)) << platform::UiTrace::shared().last(QStringLiteral("hud.error")).text.toStdString();
        platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(),
                                              QStringLiteral("pickup-road-") + QString::fromLatin1(person.who));

        // Every pick-up call since the step began asked for this person's class or child only.
        QSet<QString> asked;
        for (const devserver::LoggedRequest &request : dev.requestLog()) {
            const bool teacherCall = request.operation == QLatin1String("safelyShuttleTeacher");
            const bool parentCall = request.operation == QLatin1String("safelyShuttleParent")
                                    || request.operation == QLatin1String("getIdentification");
            if (!teacherCall && !parentCall)
                continue;
            const QString subject = request.fields.value(teacherCall ? QStringLiteral("classId") : QStringLiteral("babyId"));
            EXPECT_EQ(teacherCall, person.teacher) << request.operation.toStdString();
            EXPECT_EQ(request.fields.value(QStringLiteral("userId")).toStdString(), person.userId.toStdString())
                << request.operation.toStdString();
            EXPECT_EQ(subject.toStdString(), person.subject.toStdString()) << request.operation.toStdString();
            asked << request.operation;
        }
        const QSet<QString> expected = person.teacher ? QSet<QString>{QStringLiteral("safelyShuttleTeacher")}
                                                      : QSet<QString>{QStringLiteral("safelyShuttleParent"),
                                                                      QStringLiteral("getIdentification")};
        EXPECT_EQ(asked, expected) << QStringList(asked.values()).join(',').toStdString();

        // 消息 chosen from the tab bar: titled for the person.
        tabs->tapTab(1);
        EXPECT_EQ(tabs->navigationItem()->title().toStdString(), person.title.toStdString());
        EXPECT_EQ(tabs->navigationItem()->titleView(), nullptr);
        platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(),
                                              QStringLiteral("pickup-road-messages-") + QString::fromLatin1(person.who));

        // 我的: the rows of the person's role.
        tabs->tapTab(3);
        auto *me = qobject_cast<MainBWKViewController *>(tabs->selectedViewController());
        ASSERT_NE(me, nullptr);
        EXPECT_EQ(tabs->navigationItem()->title(), QStringLiteral("我的"));
        EXPECT_EQ(me->listArray().value(1).toList().value(0).toMap().value(QStringLiteral("text")).toString(),
                  person.teacher ? QStringLiteral("我的班级") : QStringLiteral("我的孩子"));
        testsupport::waitFor([] { return !platform::ProgressHUD::isVisible(); }, 3000ms);
        dev.clearRequestLog();
    }
};

TEST_F(PickUpRoleRoadTest, ThePickUpTabFollowsEachLoginAndRoleOfTheRun)
{
    const Person teacherStar{"teacher-13800000003", true, QStringLiteral("10003$11000000"), QStringLiteral("61002"),
                             QStringLiteral("张敏老师")};
    const Person parentStar{"parent-13800000003", false, QStringLiteral("10004$11000000"), QStringLiteral("71003"),
                            QStringLiteral("张敏家长")};
    const Person parentMoon{"parent-13800000002", false, QStringLiteral("10002$11000000"), QStringLiteral("71001"),
                            QStringLiteral("李静家长")};
    const Person teacherSun{"teacher-13800000001", true, QStringLiteral("10001$11000000"), QStringLiteral("61001"),
                            QStringLiteral("王芳老师")};

    // A guest: the learning tab, and a tap on a tab asks for a login.
    launch();
    passTheLaunchPopUp();
    CustomTabBarController *tabs = settledShell();
    ASSERT_NE(tabs, nullptr);
    ASSERT_FALSE(SettingData::sharedSettingData().isLogoIn);
    EXPECT_NE(qobject_cast<ClassroomViewController *>(tabs->viewControllers().value(0)), nullptr);
    dev.clearRequestLog();
    tabs->tapTab(3);
    ASSERT_TRUE(testsupport::waitFor([] { return TouchSimulator::tapButton(QStringLiteral("立即登录")); }));

    logIn(QStringLiteral("13800000003"), QStringLiteral("Star2024go"), QStringLiteral("教师"));
    expectTabsFor(teacherStar, QStringLiteral("the guest"));

    switchRole(QStringLiteral("家长"));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_shownAtLogin.size() == 2; }, 8000ms));
    expectTabsFor(parentStar, QStringLiteral("the teacher role"));

    logOut();
    logIn(QStringLiteral("13800000002"), QStringLiteral("Moon2024go"));
    expectTabsFor(parentMoon, QStringLiteral("the other parent"));

    logOut();
    logIn(QStringLiteral("13800000001"), QStringLiteral("Sun2024go"));
    expectTabsFor(teacherSun, QStringLiteral("the parent"));
    EXPECT_EQ(m_shownAtLogin.size(), 4);
}

// 先随便看看 leaves the login screen, whether a guest opened it or a logout put it up: the tabs
// are a guest's (the learning tab in front, the login prompt on every other tab) and hold
// nothing of the teacher who logged out.
TEST_F(PickUpRoleRoadTest, TheGuestButtonLeavesTheLoginScreenForAGuestsTabs)
{
    const Person teacherSun{"teacher-13800000001", true, QStringLiteral("10001$11000000"), QStringLiteral("61001"),
                            QStringLiteral("王芳老师")};
    const struct {
        const char *what;
        bool afterLogout;
    } cases[] = {{"a guest's 立即登录", false}, {"a logout", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.afterLogout) {
            launchLoggedIn(QStringLiteral("13800000001"), "Sun2024go");
        } else {
            launch();
            passTheLaunchPopUp();
        }
        CustomTabBarController *tabs = settledShell();
        ASSERT_NE(tabs, nullptr);
        if (c.afterLogout) {
            ASSERT_TRUE(testsupport::waitFor([&] { return pickUpLoaded(teacherSun); }, 8000ms));
            logOut();
        } else {
            tabs->tapTab(3);
            ASSERT_TRUE(testsupport::waitFor([] { return TouchSimulator::tapButton(QStringLiteral("立即登录")); }));
        }
        LoginViewController *login = nullptr;
        ASSERT_TRUE(testsupport::waitFor([&] { return (login = loginShown()) && login->isAppeared(); }, 5000ms));
        ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("先随便看看")));
        ASSERT_TRUE(testsupport::waitFor([&] { return loginShown() == nullptr; }, 3000ms));

        const SettingData &data = SettingData::sharedSettingData();
        EXPECT_FALSE(data.isLogoIn);
        EXPECT_EQ(data.userType, UserTypeGuest);
        EXPECT_TRUE(data.loginDict.isEmpty());
        EXPECT_TRUE(data.currentClassDict.isEmpty());
        EXPECT_EQ(tabs->navigationController()->topViewController(), tabs);
        EXPECT_NE(qobject_cast<ClassroomViewController *>(tabs->viewControllers().value(0)), nullptr);
        EXPECT_EQ(tabs->selectedIndex(), 0);
        for (auto *pickUp : tabs->findChildren<SafePickUpViewController *>())
            EXPECT_TRUE(pickUp->listArray.isEmpty() && pickUp->sections.allKeys.isEmpty());
        platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(),
                                              QStringLiteral("guest-tabs-after-") + QString::fromLatin1(c.afterLogout ? "logout" : "prompt"));
        for (int tab = 1; tab < 4; ++tab) {
            SCOPED_TRACE(tab);
            tabs->tapTab(tab);
            EXPECT_EQ(tabs->selectedIndex(), 0);
            ASSERT_TRUE(testsupport::waitFor([] { return TouchSimulator::tapButton(QStringLiteral("我知道了")); }));
            ASSERT_TRUE(testsupport::waitFor([] { return platform::AlertView::visibleAlerts().isEmpty(); }));
        }
        quit();
    }
}

// 接送 → a child's row opened → 我的 → 我的班级 → 中二班 → ✓ → 接送: the other class's children,
// every row closed.
TEST_F(PickUpRoleRoadTest, AClassSwitchClosesTheOpenRow)
{
    const Person classOne{"大一班", true, QStringLiteral("10001$11000000"), QStringLiteral("61001"), QStringLiteral("王芳老师")};
    const Person classTwo{"中二班", true, QStringLiteral("10001$11000000"), QStringLiteral("61002"), QStringLiteral("王芳老师")};
    launchLoggedIn(QStringLiteral("13800000001"), "Sun2024go");
    CustomTabBarController *tabs = waitForShell(15000ms);
    ASSERT_NE(tabs, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return pickUpLoaded(classOne); }, 8000ms));
    auto *pickUp = qobject_cast<SafePickUpViewController *>(tabs->selectedViewController());
    ASSERT_NE(pickUp, nullptr);
    platform::TableView *table = pickUp->tableSection;
    const auto openRows = [table] {
        int open = 0;
        for (int section = 0; section < table->numberOfSections(); ++section)
            for (int row = 0; row < table->numberOfRows(section); ++row)
                open += table->rectForRow(IndexPath{section, row}).height() == TeacherSafePickCell::kExpandedHeight ? 1 : 0;
        return open;
    };
    bool tapped = false;
    for (int section = 0; section < table->numberOfSections() && !tapped; ++section)
        tapped = tapRowShowing(table, section, QStringLiteral("3号"));
    ASSERT_TRUE(tapped);
    ASSERT_EQ(openRows(), 1);

    tabs->tapTab(3);
    auto *me = qobject_cast<MainBWKViewController *>(tabs->selectedViewController());
    ASSERT_NE(me, nullptr);
    ASSERT_TRUE(tapRowShowing(me->tableView(), 1, QStringLiteral("我的班级")));
    platform::PopoverList *list = nullptr;
    ASSERT_TRUE(testsupport::waitFor([&] { return (list = me->classPopoverView()) != nullptr; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return tapRowShowing(list->listView(), 0, QStringLiteral("中二班")); }));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return list->doneButton(); }));

    tabs->tapTab(0);
    ASSERT_EQ(tabs->selectedViewController(), pickUp);
    ASSERT_TRUE(testsupport::waitFor([&] { return pickUpLoaded(classTwo); }, 8000ms));
    EXPECT_EQ(openRows(), 0);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("pickup-class-switched"));
}

// A guest's 我的 → 立即登录 → 13800000001 / Sun2024go → 登 录, then taps on the tab bar while
// 正在登录中 shows and the login screen slides down, at instants of its slide. Nothing takes
// a tap while the screen moves: no 注册 screen comes up from a link passing under the finger,
// and afterwards every tab, chosen on the tab bar, shows its own title (and 消息 its rows).
TEST_F(PickUpRoleRoadTest, TabTapsWhileTheLoginScreenLeavesLeaveEachTabItsOwnTitle)
{
    constexpr int kAtTheRegisterLink = -1;
    constexpr int kAtThePasswordBox = -2;
    constexpr double kSlowSlide = 10;
    constexpr auto kSlideWait = 15000ms;
    const struct {
        const char *what;
        int tab;
        // After the slide begins; kAtTheRegisterLink: as 注册账号 passes the tab;
        // kAtThePasswordBox: on the password box as it slides away (no tab).
        int firstMs;
        int everyMs; // then again this often until the slide is over; 0: once
    } cases[] = {
        {"消息 as the slide begins", 1, 0, 0},
        {"发现 midway", 2, 1500, 0},
        {"我的 as 注册账号 passes under it", 3, kAtTheRegisterLink, 0},
        {"我的 every 20 ms of the slide, after every 0.4 s of 正在登录中", 3, 0, 20},
        {"the password box as it slides away", -1, kAtThePasswordBox, 0},
    };
    launch();
    passTheLaunchPopUp();
    CustomTabBarController *tabs = settledShell();
    ASSERT_NE(tabs, nullptr);
    platform::TabBar *bar = tabs->tabBar();
    const auto tabPlace = [bar](int tab) {
        return QPointF(bar->mapTo(platform::Screen::main().display(), bar->itemRect(tab).center().toPoint()));
    };

    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // An instant a busy machine let pass between two looks (the link went by, the screen
        // was gone) spoils the case: it is made again from the log-out.
        for (int attempt = 1;; ++attempt) {
            SCOPED_TRACE(attempt);
            if (SettingData::sharedSettingData().isLogoIn) {
                // 设置 → 注销登录 → 确定 → 先随便看看: a guest again.
                ASSERT_NO_FATAL_FAILURE(logOut());
                LoginViewController *afterLogout = nullptr;
                ASSERT_TRUE(testsupport::waitFor([&] { return (afterLogout = loginShown()) && afterLogout->isAppeared(); }, 5000ms));
                ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("先随便看看")));
                ASSERT_TRUE(testsupport::waitFor([&] { return loginShown() == nullptr && platform::Animation::runningCount() == 0; }));
            }
            tabs->tapTab(3);
            ASSERT_TRUE(testsupport::waitFor([] { return TouchSimulator::tapButton(QStringLiteral("立即登录")); }));
            ASSERT_NO_FATAL_FAILURE(sendLogin(QStringLiteral("13800000001"), QStringLiteral("Sun2024go")));
            // The login screen slides down at a tenth of its speed, so that each instant and place
            // of the case comes while it still moves, however late a busy machine looks.
            platform::Animation::setSpeedFactor(kSlowSlide);
            const auto realSpeed = qScopeGuard([] { platform::Animation::setSpeedFactor(1); });
            QPointer<LoginViewController> login = loginShown();
            ASSERT_NE(login, nullptr);
            bool registerCameUp = false;
            // A press on a box passing by must not raise the keyboard over the tabs.
            bool keyboardRose = false;
            const QPointF boxAtRest = TouchSimulator::centerOf(login->password);
            const auto watch = [&] {
                registerCameUp = registerCameUp || (login && login->presentedViewController());
                keyboardRose = keyboardRose || ((!login || !login->isAppeared()) && platform::Keyboard::shared().firstResponder() != nullptr);
                return login.isNull() || loginShown() == nullptr;
            };

            // 正在登录中: a tap at the tab's place now and then, until the screen starts to go.
            QElapsedTimer sinceTap;
            sinceTap.start();
            ASSERT_TRUE(testsupport::waitFor([&] {
                if (c.everyMs > 0 && sinceTap.elapsed() >= 400) {
                    TouchSimulator::tap(tabPlace(c.tab));
                    sinceTap.restart();
                }
                return !login || !login->isAppeared();
            }, 10000ms));
            ASSERT_TRUE(SettingData::sharedSettingData().isLogoIn);

            // The slide: taps at the instants of the case.
            QElapsedTimer slide;
            slide.start();
            if (c.firstMs == kAtTheRegisterLink) {
                const QRectF band(bar->mapTo(platform::Screen::main().display(), QPoint(0, 0)), bar->size());
                QPointF place;
                bool wentBy = false;
                ASSERT_TRUE(testsupport::waitFor([&] {
                    if (watch())
                        return wentBy = true;
                    if (!login->registerButton)
                        return false;
                    const QRectF link(login->registerButton->mapTo(platform::Screen::main().display(), QPoint(0, 0)),
                                      login->registerButton->size());
                    if (link.top() >= band.bottom())
                        return wentBy = true;
                    if (!link.intersects(band))
                        return false;
                    place = QPointF(tabPlace(c.tab).x(), std::clamp(link.center().y(), band.top() + 1, band.bottom() - 1));
                    return true;
                }, kSlideWait));
                if (wentBy) {
                    ASSERT_LT(attempt, 5) << "the link went by between two looks every time";
                    ASSERT_TRUE(testsupport::waitFor([&] { return watch() && platform::Animation::runningCount() == 0; }));
                    continue;
                }
                TouchSimulator::tap(place);
            } else if (c.firstMs == kAtThePasswordBox) {
                QPointF place;
                bool wentBy = false;
                ASSERT_TRUE(testsupport::waitFor([&] {
                    if (watch())
                        return wentBy = true;
                    if (!login->password->isVisibleOnScreen())
                        return false;
                    place = TouchSimulator::centerOf(login->password);
                    return place.y() > boxAtRest.y();
                }, kSlideWait));
                ASSERT_FALSE(keyboardRose) << "the keyboard was still up as the slide began";
                if (wentBy) {
                    ASSERT_LT(attempt, 5) << "the password box was gone by the first look every time";
                    ASSERT_TRUE(testsupport::waitFor([&] { return watch() && platform::Animation::runningCount() == 0; }));
                    continue;
                }
                TouchSimulator::tap(place);
            } else {
                bool tapped = false;
                sinceTap.restart();
                testsupport::waitFor([&] {
                    const bool gone = watch();
                    if (!gone && slide.elapsed() >= c.firstMs && (!tapped || (c.everyMs > 0 && sinceTap.elapsed() >= c.everyMs))) {
                        TouchSimulator::tap(tabPlace(c.tab));
                        tapped = true;
                        sinceTap.restart();
                    }
                    return gone;
                }, kSlideWait);
                if (!tapped) {
                    ASSERT_LT(attempt, 5) << "the slide was over before " << c.firstMs << " ms every time";
                    ASSERT_TRUE(testsupport::waitFor([&] { return watch() && platform::Animation::runningCount() == 0; }));
                    continue;
                }
            }
            ASSERT_TRUE(testsupport::waitFor([&] {
                watch();
                return loginShown() == nullptr && platform::Animation::runningCount() == 0;
            }, kSlideWait));
            platform::Animation::setSpeedFactor(1);
            testsupport::waitFor([&] { return watch() && !platform::ProgressHUD::isVisible(); }, 2000ms);
            EXPECT_FALSE(registerCameUp);
            EXPECT_FALSE(keyboardRose);
            EXPECT_EQ(tabs->navigationController()->topViewController(), tabs);
            platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(),
                                                  QStringLiteral("tab-taps-while-login-leaves-") + QString::number(&c - cases));

            // Each tab chosen on the tab bar, in an order where a title one tab behind shows.
            EXPECT_EQ(SettingData::sharedSettingData().userType, UserTypeTeacher);
            if (SettingData::sharedSettingData().userType != UserTypeTeacher)
                break;
            for (int tab : {3, 1, 0, 2, 0, 1}) {
                SCOPED_TRACE(tab);
                TouchSimulator::tap(tabPlace(tab));
                ASSERT_EQ(tabs->selectedIndex(), tab);
                platform::NavigationItem *item = tabs->navigationItem();
                if (tab == 0) {
                    auto *pickUp = qobject_cast<SafePickUpViewController *>(tabs->selectedViewController());
                    ASSERT_TRUE(pickUp && pickUp->dateLabel);
                    EXPECT_TRUE(item->titleView() && item->titleView()->isAncestorOf(pickUp->dateLabel));
                    EXPECT_EQ(pickUp->dateLabel->text(), PickUpEvent::dateLabelText(platform::Application::shared().now().date()));
                    continue;
                }
                EXPECT_EQ(item->titleView(), nullptr);
                const char *const titles[] = {"", "王芳老师", "发现", "我的"};
                EXPECT_EQ(item->title().toStdString(), titles[tab]);
                if (tab != 1)
                    continue;
                // 消息: the class's rows, filled from the server.
                auto *messages = qobject_cast<MessageCentreViewController *>(tabs->selectedViewController());
                ASSERT_NE(messages, nullptr);
                EXPECT_TRUE(testsupport::waitFor([&] {
                    auto *row = qobject_cast<MessageCentreCell *>(cellAt(messages->tableView(), IndexPath{0, 0}));
                    return row && !row->classLabel()->text().isEmpty();
                }, 5000ms));
            }
            break;
        }
    }
}
