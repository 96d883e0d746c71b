#include "ShellWalkFixture.h"

#include "album/BabyPhotoViewController.h"
#include "app/SetUserNameViewController.h"
#include "comments/TeacherCommentViewController.h"
#include "moments/HappyTimeViewController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tools/devserver/DataStore.h"
#include "widgets/NoticeShareChooser.h"

#include <QLineEdit>
#include <QTest>

using namespace std::chrono_literals;

namespace {

struct TextBoxCase {
    ShellRoad road;
    // A text on the screen beside the boxes: a tap there closes the keyboard.
    const char *beside;
};

} // namespace

// Each multi-line text box of the app takes what is typed after a tap into it (a press and
// a release at the box, then the keyboard's text), on the screen as the tabs reach it.
class TextBoxRoadTest : public ShellWalkFixture {
protected:
    // The editable multi-line boxes shown on the screen in front.
    static QList<platform::TextView *> shownBoxes()
    {
        QList<platform::TextView *> boxes;
        platform::ViewController *screen = platform::UiTrace::topViewController();
        if (!screen)
            return boxes;
        for (platform::TextView *box : screen->view()->findChildren<platform::TextView *>()) {
            if (box->isEditable() && box->isVisibleOnScreen())
                boxes.append(box);
        }
        return boxes;
    }

    void typeIntoEachBox(const TextBoxCase &c)
    {
        SCOPED_TRACE(c.road.name);
        if (openRoad(c.road).isEmpty())
            return;
        const QList<platform::TextView *> boxes = shownBoxes();
        EXPECT_FALSE(boxes.isEmpty());
        const QString typed = QStringLiteral("明天带水壶");
        for (platform::TextView *box : boxes) {
            // A screen may open with its box editing already: only the tap may start it here.
            box->window()->endEditing();
            ASSERT_TRUE(testsupport::waitFor([] { return platform::Keyboard::shared().firstResponder() == nullptr; }, 1000ms));
            testsupport::spin();
            const QPointF at = platform::TouchSimulator::centerOf(box);
            platform::TouchSimulator::press(at);
            platform::TouchSimulator::release(at, 80);
            EXPECT_TRUE(testsupport::waitFor([box] { return platform::Keyboard::shared().firstResponder() == box; }, 1000ms));
            testsupport::typeText(platform::Keyboard::shared().firstResponder(), typed);
            EXPECT_TRUE(box->text().contains(typed)) << box->text().toStdString();
        }
        testsupport::screenshot(platform::UiTrace::topViewController()->view()->window(), QStringLiteral("road-typing-") + QString::fromUtf8(c.road.name));
        if (c.beside) {
            ASSERT_TRUE(platform::TouchSimulator::tap(shownText(QString::fromUtf8(c.beside))));
            EXPECT_TRUE(testsupport::waitFor([] { return platform::Keyboard::shared().firstResponder() == nullptr; }, 1000ms));
        }
        platform::UiTrace::topViewController()->view()->window()->endEditing();
        backToTheTabs();
    }
};

TEST_F(TextBoxRoadTest, ATeacherTypesIntoEveryTextBoxAfterATapIntoIt)
{
    openShellAs(QStringLiteral("13800000001"), "Sun2024go");
    const TextBoxCase cases[] = {
        {{"comment-publisher", 2, {text("Pindrel"), text("教师点评"), publish<TeacherCommentViewController>("publisher")}}, nullptr},
        {{"feedback", 3, {text("设置"), text("问题反馈")}}, "您的意见"},
        {{"moment-publisher", 2,
          {text("家园圈"), avatar<HappyTimeViewController>("my moments"), {"publish sheet", [] {
               auto *mine = qobject_cast<HappyTimeViewController *>(platform::UiTrace::topViewController());
               if (!mine || !platform::TouchSimulator::tap(mine->publishButton()))
                   return false;
               return testsupport::waitFor([] { return platform::TouchSimulator::tapButton(QStringLiteral("发布视频")); }, 2000ms);
           }}}},
         nullptr},
        {{"album-publisher", 2,
          {text("Pindrel"), text("班级圈"), avatar<BabyPhotoViewController>("my album"), publish<BabyPhotoViewController>("publisher")}},
         nullptr},
        {{"class-notice", 2, {text("Pindrel"), text("班级通知")}}, nullptr},
    };
    for (const TextBoxCase &c : cases)
        typeIntoEachBox(c);
}

TEST_F(TextBoxRoadTest, AParentTypesTheReasonOfALeaveNote)
{
    openShellAs(QStringLiteral("13800000002"), "Moon2024go");
    typeIntoEachBox({{"leave-note", 3, {text("在线请假"), rightItem("new leave note")}}, nullptr});
}

// 我的 → 我的信息 → 姓 名: the box has the keyboard as the editor opens, and the keyboard's keys
// reach it without a tap into it; 保存 there and 保存 on the personal data send the new name.
TEST_F(TextBoxRoadTest, ANameTypedAsTheNameEditorOpensIsSaved)
{
    openShellAs(QStringLiteral("13800000001"), "Sun2024go");
    const auto path = openRoad({"name editor", 3, {text("我的信息"), text("姓 名：")}});
    ASSERT_EQ(path.size(), 3);
    auto *editor = qobject_cast<SetUserNameViewController *>(path.last().data());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->textField->text(), QStringLiteral("王芳"));
    EXPECT_EQ(platform::Keyboard::shared().firstResponder(), editor->textField);

    // Keys go where the focus is: the delete key twice, then the new name.
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    }
    testsupport::typeText(QApplication::focusWidget(), QStringLiteral("王芳芳"));
    EXPECT_EQ(editor->textField->text(), QStringLiteral("王芳芳"));
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("road-name-editor-typed"));

    ASSERT_TRUE(rightItem("保存").tap());
    ASSERT_TRUE(testsupport::waitFor([&] { return front() == path.at(1); }));
    settle();
    ASSERT_TRUE(platform::TouchSimulator::tapButton(QStringLiteral("保存")));
    EXPECT_TRUE(testsupport::waitFor([&] {
        const auto account = dev.store().account(QStringLiteral("13800000001"));
        return account && account->userName == QStringLiteral("王芳芳");
    }, 5000ms));
}

// A guest's 我的 → 立即登录: a tap into the account box, the number typed, then 忘记密码？ or
// 注册账号. The screen that comes up takes the keyboard from the login screen under it: a key
// and Return typed there reach no box of the login screen, which hears it is back when that
// screen goes and empties its form, as on every return to it.
TEST_F(TextBoxRoadTest, KeysTypedOverTheLoginScreenStayOutOfItsHiddenBoxes)
{
    // The screens slide as a person sees them.
    platform::Animation::setAnimationsEnabled(true);
    LoginViewController *login = openTheLoginAsAGuest();
    ASSERT_NE(login, nullptr);
    const auto still = [] { return testsupport::waitFor([] { return platform::Animation::runningCount() == 0; }); };
    ASSERT_TRUE(still());
    const QString number = QStringLiteral("12345678901");
    const struct {
        const char *link;
        const char *key;
    } cases[] = {{"忘记密码？", "5"}, {"注册账号", "7"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        ASSERT_TRUE(platform::TouchSimulator::tap(login->username));
        ASSERT_EQ(platform::Keyboard::shared().firstResponder(), login->username);
        testsupport::pressKeys(number);
        ASSERT_EQ(login->username->text(), number);

        ASSERT_TRUE(platform::TouchSimulator::tap(shownText(QString::fromUtf8(c.link))));
        ASSERT_TRUE(testsupport::waitFor([&] { return platform::UiTrace::topViewController() != login; }));
        ASSERT_TRUE(still());
        testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("road-over-login-") + QString::fromUtf8(c.key));
        testsupport::pressKeys(QString::fromLatin1(c.key));
        testsupport::pressKey(Qt::Key_Return);
        testsupport::spin();
        EXPECT_EQ(login->username->text().toStdString(), number.toStdString());
        for (platform::TextField *box : {login->username, login->password}) {
            EXPECT_FALSE(box->isFirstResponder());
            EXPECT_FALSE(box->editor()->hasFocus());
        }
        EXPECT_FALSE(login->isAppeared());

        ASSERT_TRUE(tapBack());
        ASSERT_TRUE(testsupport::waitFor([&] { return platform::UiTrace::topViewController() == login && login->isAppeared(); }, 3000ms));
        ASSERT_TRUE(still());
        EXPECT_EQ(login->username->text().toStdString(), "");
        EXPECT_EQ(platform::Keyboard::shared().firstResponder(), nullptr);
    }
}
