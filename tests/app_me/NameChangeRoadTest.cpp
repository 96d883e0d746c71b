#include "app_road/DevServerRoadFixture.h"

#include "app/MainBWKViewController.h"
#include "app/MineHeadCell.h"
#include "app/PersonalDataViewController.h"
#include "app/SetUserNameViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchSimulator.h"

using namespace std::chrono_literals;
using platform::IndexPath;
using platform::TouchSimulator;

// A teacher changes the name on 我的信息 (the old one emptied with the field's clear button, the
// new one typed) and goes back to 我的: the header shows the new name
// at once, whether the account has a picture or not. The whole app against the devserver.
class NameChangeRoadTest : public DevServerRoadFixture {
protected:
    static QString headerName(MainBWKViewController *me)
    {
        auto *header = qobject_cast<MineHeadCell *>(me->tableView()->cellForRow(IndexPath{0, 0}));
        return header ? header->phoneLab()->text() : QStringLiteral("(no header)");
    }
};

TEST_F(NameChangeRoadTest, TheMeTabShowsTheNewNameAtOnceWithOrWithoutAPicture)
{
    const struct {
        const char *name;
        bool picture;
        QString newName;
    } cases[] = {
        {"with a picture", true, QStringLiteral("王芳老师")},
        {"without a picture", false, QStringLiteral("芳芳老师")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto account = dev.store().account(QStringLiteral("13800000001"));
        ASSERT_TRUE(account && !account->roles.isEmpty());
        if (!c.picture) {
            ASSERT_TRUE(dev.store().setHead(account->roles.first().userId, QString(), QString()));
        }
        launchLoggedIn(QStringLiteral("13800000001"), "Sun2024go");
        CustomTabBarController *shell = waitForShell();
        ASSERT_NE(shell, nullptr);
        shell->tapTab(3);
        auto *me = qobject_cast<MainBWKViewController *>(shell->selectedViewController());
        ASSERT_NE(me, nullptr);
        ASSERT_TRUE(testsupport::waitFor([&] { return headerName(me) == account->userName; }, 3000ms)) << headerName(me).toStdString();

        int infoRow = -1;
        const QVariantList menu = me->listArray().value(1).toList();
        for (int i = 0; i < menu.size(); ++i)
            if (menu.at(i).toMap().value(QStringLiteral("text")).toString() == QStringLiteral("我的信息"))
                infoRow = i;
        ASSERT_GE(infoRow, 0);
        ASSERT_TRUE(testsupport::waitFor([&] { return tapRow(me->tableView(), 1, infoRow); }));
        platform::NavigationController *nav = shell->navigationController();
        PersonalDataViewController *data = nullptr;
        ASSERT_TRUE(testsupport::waitFor([&] {
            data = qobject_cast<PersonalDataViewController *>(nav->topViewController());
            return data && !data->personalDataDic.isEmpty();
        }, 5000ms));
        // A row tapped in the first moments after the data came may open nothing: tap again
        // until the editor comes (a tap while it slides in is held back, so it opens once).
        SetUserNameViewController *editor = nullptr;
        ASSERT_TRUE(testsupport::waitFor([&] {
            if (nav->topViewController() == data && !platform::ProgressHUD::blocksTouches())
                tapRow(data->personalDataTableView, 0, 0);
            editor = qobject_cast<SetUserNameViewController *>(nav->topViewController());
            return editor != nullptr;
        }, 5000ms));
        // The old name goes with one tap on the field's clear button, and the new one is typed.
        platform::TextField *field = editor->textField;
        // The editor slides in from the right: a person taps once it stands.
        QWidget *display = platform::Screen::main().display();
        ASSERT_TRUE(testsupport::waitFor([&] { return editor->view()->mapTo(display, QPoint(0, 0)).x() == 0; }));
        ASSERT_TRUE(testsupport::waitFor([&] { return field->isFirstResponder() && field->clearButton()->isVisibleOnScreen(); }));
        EXPECT_EQ(field->text(), account->userName);
        platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("name-editor-editing"));
        ASSERT_TRUE(testsupport::waitFor([&] { return TouchSimulator::tap(field->clearButton()); }));
        EXPECT_EQ(field->text(), QString());
        EXPECT_TRUE(field->isFirstResponder());
        EXPECT_FALSE(field->clearButton()->isVisibleOnScreen());
        testsupport::typeText(field, c.newName);
        EXPECT_EQ(field->text(), c.newName);
        auto *save = qobject_cast<platform::Button *>(editor->navigationItem()->rightBarButtonItem()->customView());
        ASSERT_NE(save, nullptr);
        // A tap while the editor still slides in is held back: tap once it stands.
        ASSERT_TRUE(testsupport::waitFor([&] { return TouchSimulator::tap(save); }));
        ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == data; }));
        ASSERT_TRUE(testsupport::waitFor([&] { return TouchSimulator::tap(data->saveButton); }));
        ASSERT_TRUE(testsupport::waitFor([] { return platform::ProgressHUD::status() == QStringLiteral("修改信息成功!"); }, 5000ms));
        // The read after the save has come back.
        ASSERT_TRUE(testsupport::waitFor([&] { return SettingData::sharedSettingData().userName == c.newName; }, 5000ms));

        nav->popViewController(true);
        ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == shell; }));
        EXPECT_TRUE(testsupport::waitFor([&] { return headerName(me) == c.newName; }, 3000ms)) << headerName(me).toStdString();
        platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(),
                                              QStringLiteral("me-tab-new-name-%1").arg(c.picture ? "picture" : "no-picture"));
        quit();
    }
}
