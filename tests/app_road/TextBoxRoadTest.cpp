#include "ShellWalkFixture.h"

#include "support/HudShown.h"
#include "support/DrawnKeyboard.h"
#include "support/EmojiEditing.h"
#include "support/StillTap.h"

#include "album/BabyPhotoViewController.h"
#include "app/FindPasswordViewController.h"
#include "app/SetUserNameViewController.h"
#include "comments/TeacherCommentViewController.h"
#include "moments/HappyTimeViewController.h"
#include "pickup/CustmoasButton.h"
#include "pickup/PickChildrenViewController.h"
#include "pickup/RecognizeImagesCell.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardPanel.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tools/devserver/DataStore.h"
#include "widgets/NoticeShareChooser.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTest>

#include <functional>

using namespace std::chrono_literals;

namespace {

struct TextBoxCase {
    ShellRoad road;
    // A text on the screen beside the boxes: a tap there closes the keyboard.
    const char *beside;
};

// What the return key does in a box.
enum class OnReturn {
    EndsEditing, // the keyboard goes and the text stays one line
    NewLine,     // a line break goes into the text and the box keeps the keyboard
    NextBox,     // the next box below takes the keyboard
};

struct ReturnKeyCase {
    ShellRoad road;
    // The label a person reads on the return key and what a press does, for each box of the
    // screen from top to bottom.
    std::vector<std::pair<const char *, OnReturn>> boxes;
};

struct KeyboardCase {
    ShellRoad road;
    // The keyboard each box of the screen asks for, from top to bottom.
    std::vector<platform::TextInput::KeyboardType> boxes;
};

} // namespace

// Each multi-line text box of the app takes what is typed after a tap into it (a press and
// a release at the box, then the keyboard's text), on the screen as the tabs reach it.
class TextBoxRoadTest : public ShellWalkFixture {
protected:
    // The roads to the screens with a multi-line box, as a teacher or a parent walks them.
    static ShellRoad commentPublisher()
    {
        return {"comment-publisher", 2, {text("Pindrel"), text("教师点评"), publish<TeacherCommentViewController>("publisher")}};
    }
    static ShellRoad feedback() { return {"feedback", 3, {text("设置"), text("问题反馈")}}; }
    static ShellRoad momentPublisher()
    {
        return {"moment-publisher", 2,
                {text("家园圈"), avatar<HappyTimeViewController>("my moments"), {"publish sheet", [] {
                     auto *mine = qobject_cast<HappyTimeViewController *>(platform::UiTrace::topViewController());
                     if (!mine || !platform::TouchSimulator::tap(mine->publishButton()))
                         return false;
                     return testsupport::waitFor([] { return platform::TouchSimulator::tapButton(QStringLiteral("发布视频")); }, 2000ms);
                 }}}};
    }
    static ShellRoad albumPublisher()
    {
        return {"album-publisher", 2,
                {text("Pindrel"), text("班级圈"), avatar<BabyPhotoViewController>("my album"), publish<BabyPhotoViewController>("publisher")}};
    }
    static ShellRoad classNotice() { return {"class-notice", 2, {text("Pindrel"), text("班级通知")}}; }
    static ShellRoad leaveNote() { return {"leave-note", 3, {text("在线请假"), rightItem("new leave note")}}; }
    // 接送, the pick-up people's card at the foot of the list, 添加接送人.
    ShellRoad pickUpPerson()
    {
        return {"pick-up-person", 0, {{"add pick-up person", [this] {
                    auto *pickUp = qobject_cast<PickChildrenViewController *>(shell->selectedViewController());
                    auto *card = pickUp ? qobject_cast<RecognizeImagesCell *>(cellAt(pickUp->tableSection, platform::IndexPath{2, 0}))
                                        : nullptr;
                    return card && platform::TouchSimulator::tap(card->addPersonButton);
                }}}};
    }

    // The editable multi-line boxes shown on the screen in front.
    static QList<platform::TextView *> shownBoxes()
    {
        QList<platform::TextView *> boxes;
        for (platform::View *input : shownInputs()) {
            if (auto *box = qobject_cast<platform::TextView *>(input))
                boxes.append(box);
        }
        return boxes;
    }

    // The boxes a person can type into on the screen in front, top to bottom.
    static QList<platform::View *> shownInputs()
    {
        QList<platform::View *> inputs;
        platform::ViewController *screen = platform::UiTrace::topViewController();
        if (!screen)
            return inputs;
        for (platform::View *view : screen->view()->findChildren<platform::View *>()) {
            auto *text = qobject_cast<platform::TextView *>(view);
            auto *field = qobject_cast<platform::TextField *>(view);
            if (view->isVisibleOnScreen() && ((text && text->isEditable()) || (field && field->isEnabled())))
                inputs.append(view);
        }
        const auto top = [](platform::View *view) { return view->mapTo(view->window(), QPoint(0, 0)).y(); };
        std::stable_sort(inputs.begin(), inputs.end(), [&](platform::View *a, platform::View *b) { return top(a) < top(b); });
        return inputs;
    }

    static QString boxText(platform::View *box)
    {
        if (auto *text = qobject_cast<platform::TextView *>(box))
            return text->text();
        return qobject_cast<platform::TextField *>(box)->text();
    }

    static QString returnKeyLabel()
    {
        platform::View *keyboard = platform::Keyboard::shared().view();
        auto *panel = keyboard ? keyboard->findChild<platform::KeyboardPanel *>() : nullptr;
        return panel ? panel->returnTitle() : QString();
    }

    // Opens the road's screen (a road without steps is the screen in front) and taps into each
    // of its `count` boxes from top to bottom, the keyboard down before each tap; `inBox` then
    // does its part with the box that has the keyboard, the list of boxes and its place there.
    void tapIntoEachBox(const ShellRoad &road, size_t count,
                        const std::function<void(platform::View *, const QList<platform::View *> &, qsizetype)> &inBox)
    {
        SCOPED_TRACE(road.name);
        if (!road.steps.empty() && openRoad(road).isEmpty())
            return;
        const QList<platform::View *> inputs = shownInputs();
        ASSERT_EQ(size_t(inputs.size()), count);
        for (qsizetype i = 0; i < inputs.size(); ++i) {
            SCOPED_TRACE(i);
            platform::View *box = inputs.at(i);
            box->window()->endEditing();
            ASSERT_TRUE(testsupport::waitFor([] { return platform::Keyboard::shared().firstResponder() == nullptr; }));
            testsupport::spin();
            ASSERT_TRUE(testsupport::tapWhenStill([&] { return box; }));
            ASSERT_TRUE(testsupport::waitFor([box] { return platform::Keyboard::shared().firstResponder() == box; }));
            inBox(box, inputs, i);
        }
        platform::UiTrace::topViewController()->view()->window()->endEditing();
    }

    // Taps into each box of the road's screen, types a word, reads the return key and presses it.
    void pressReturnInEachBox(const ReturnKeyCase &c)
    {
        tapIntoEachBox(c.road, c.boxes.size(), [&](platform::View *box, const QList<platform::View *> &inputs, qsizetype i) {
            const auto &[label, does] = c.boxes.at(size_t(i));
            SCOPED_TRACE(label);
            testsupport::typeText(box, QStringLiteral("明天"));
            const QString typed = boxText(box);
            EXPECT_EQ(returnKeyLabel().toStdString(), label);
            testsupport::screenshot(platform::Screen::main().display(),
                                    QStringLiteral("road-return-key-%1-%2").arg(QString::fromUtf8(c.road.name)).arg(i));

            platform::Keyboard::shared().pressReturn();
            testsupport::spin();
            switch (does) {
            case OnReturn::EndsEditing:
                EXPECT_EQ(platform::Keyboard::shared().firstResponder(), nullptr);
                EXPECT_EQ(boxText(box).toStdString(), typed.toStdString());
                break;
            case OnReturn::NewLine:
                EXPECT_EQ(platform::Keyboard::shared().firstResponder(), box);
                EXPECT_EQ(boxText(box).toStdString(), (typed + QLatin1Char('\n')).toStdString());
                break;
            case OnReturn::NextBox:
                EXPECT_EQ(platform::Keyboard::shared().firstResponder(), i + 1 < inputs.size() ? inputs.at(i + 1) : nullptr);
                EXPECT_EQ(boxText(box).toStdString(), typed.toStdString());
                break;
            }
        });
    }

    // Taps into each box of the road's screen and reads which keyboard comes up.
    void readTheKeyboardOfEachBox(const KeyboardCase &c)
    {
        tapIntoEachBox(c.road, c.boxes.size(), [&](platform::View *box, const QList<platform::View *> &, qsizetype i) {
            platform::KeyboardPanel *panel = testsupport::drawnKeyboardPanel();
            ASSERT_NE(panel, nullptr);
            const platform::TextInput::KeyboardType asked = c.boxes.at(size_t(i));
            EXPECT_EQ(dynamic_cast<platform::TextInput *>(box)->keyboardType(), asked);
            EXPECT_EQ(panel->keyboardType(), asked);
            // The first key a person sees: a letter, or the digit 1 of a pad.
            const QStringList keys = testsupport::drawnKeyLabels();
            ASSERT_FALSE(keys.isEmpty());
            EXPECT_EQ(keys.first(), asked == platform::TextInput::KeyboardType::NumberPad ? QStringLiteral("1") : QStringLiteral("q"));
        });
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
            ASSERT_TRUE(testsupport::waitFor([] { return platform::Keyboard::shared().firstResponder() == nullptr; }));
            testsupport::spin();
            const QPointF at = platform::TouchSimulator::centerOf(box);
            platform::TouchSimulator::press(at);
            platform::TouchSimulator::release(at, 80);
            EXPECT_TRUE(testsupport::waitFor([box] { return platform::Keyboard::shared().firstResponder() == box; }));
            testsupport::typeText(platform::Keyboard::shared().firstResponder(), typed);
            EXPECT_TRUE(box->text().contains(typed)) << box->text().toStdString();
        }
        testsupport::screenshot(platform::UiTrace::topViewController()->view()->window(), QStringLiteral("road-typing-") + QString::fromUtf8(c.road.name));
        if (c.beside) {
            ASSERT_TRUE(testsupport::tapWhenStill([&] { return shownText(QString::fromUtf8(c.beside)); }));
            EXPECT_TRUE(testsupport::waitFor([] { return platform::Keyboard::shared().firstResponder() == nullptr; }));
        }
        platform::UiTrace::topViewController()->view()->window()->endEditing();
        backToTheTabs();
    }

    // 保存 on the name editor (the last screen of `path`) and 保存 on the personal data under
    // it: the devserver keeps `name` as the teacher's.
    void saveName(const QList<QPointer<platform::ViewController>> &path, const QString &name)
    {
        ASSERT_TRUE(rightItem("保存").tap());
        ASSERT_TRUE(testsupport::waitFor([&] { return front() == path.at(1); }));
        settle();
        ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("保存")));
        EXPECT_TRUE(testsupport::waitFor([&] {
            const auto account = dev.store().account(QStringLiteral("13800000001"));
            return account && account->userName == name;
        }, 5000ms));
    }
};

TEST_F(TextBoxRoadTest, ATeacherTypesIntoEveryTextBoxAfterATapIntoIt)
{
    openShellAs(QStringLiteral("13800000001"), "Sun2024go");
    const TextBoxCase cases[] = {
        {commentPublisher(), nullptr}, {feedback(), "您的意见"}, {momentPublisher(), nullptr},
        {albumPublisher(), nullptr},   {classNotice(), nullptr},
    };
    for (const TextBoxCase &c : cases)
        typeIntoEachBox(c);
}

TEST_F(TextBoxRoadTest, AParentTypesTheReasonOfALeaveNote)
{
    openShellAs(QStringLiteral("13800000002"), "Moon2024go");
    typeIntoEachBox({leaveNote(), nullptr});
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
    // The box takes the focus as the editor comes in, however late the slide's frames are.
    ASSERT_TRUE(testsupport::waitFor([&] { return platform::Keyboard::shared().firstResponder() == editor->textField; }));

    // Keys go where the focus is: the delete key twice, then the new name.
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    }
    testsupport::typeText(QApplication::focusWidget(), QStringLiteral("王芳芳"));
    EXPECT_EQ(editor->textField->text(), QStringLiteral("王芳芳"));
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("road-name-editor-typed"));
    saveName(path, QStringLiteral("王芳芳"));
}

// 我的 → 我的信息 → 姓 名 with a flag and a family typed after a letter: ⌫ on a desktop keyboard
// and then on the drawn one take the family and the flag whole, and the name the server keeps
// holds no lone letter of a flag and no part of a family.
TEST_F(TextBoxRoadTest, ANameKeepsWholeCharactersAfterBackspaces)
{
    openShellAs(QStringLiteral("13800000001"), "Sun2024go");
    const auto path = openRoad({"name editor", 3, {text("我的信息"), text("姓 名：")}});
    ASSERT_EQ(path.size(), 3);
    auto *editor = qobject_cast<SetUserNameViewController *>(path.last().data());
    ASSERT_NE(editor, nullptr);
    editor->textField->setText(QString());
    for (const QString &character : testsupport::typedClusters(QStringLiteral("键🇨🇳👨‍👩‍👧‍👦")))
        editor->textField->insertText(character);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    ASSERT_TRUE(testsupport::tapDrawnKey(QStringLiteral("⌫")));
    editor->textField->insertText(QStringLiteral("🇯🇵"));
    EXPECT_EQ(editor->textField->text().toStdString(), "键🇯🇵");
    saveName(path, QStringLiteral("键🇯🇵"));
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
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return login->username; }));
        ASSERT_EQ(platform::Keyboard::shared().firstResponder(), login->username);
        testsupport::pressKeys(number);
        ASSERT_EQ(login->username->text(), number);

        ASSERT_TRUE(testsupport::tapWhenStill([&] { return shownText(QString::fromUtf8(c.link)); }));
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

// Every text box says on its return key what the key does there: 完成 where it ends the
// editing, 下一项 where it hands the keyboard to the box below, 换行 only where it makes a
// new line. A guest's login screen and the two it presents, then a parent's and a teacher's
// screens, each as the app starts with that person's kept login.
TEST_F(TextBoxRoadTest, EveryBoxsReturnKeySaysWhatItDoes)
{
    const std::pair<const char *, OnReturn> done{"完成", OnReturn::EndsEditing};
    const std::pair<const char *, OnReturn> next{"下一项", OnReturn::NextBox};

    LoginViewController *login = openTheLoginAsAGuest();
    ASSERT_NE(login, nullptr);
    pressReturnInEachBox({{"login", 3, {}}, {next, done}});
    // The digit pads of 找回密码 have no return key, as on the phone; the return key of a
    // desktop keyboard still ends the editing there.
    const std::pair<const char *, OnReturn> digitPad{"", OnReturn::EndsEditing};
    const struct {
        const char *link;
        std::vector<std::pair<const char *, OnReturn>> boxes;
    } presented[] = {{"忘记密码？", {digitPad, digitPad}}, {"注册账号", std::vector(4, done)}};
    for (const auto &p : presented) {
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return shownText(QString::fromUtf8(p.link)); }));
        ASSERT_TRUE(testsupport::waitFor([&] { return platform::UiTrace::topViewController() != login; }));
        settle();
        pressReturnInEachBox({{p.link, 3, {}}, p.boxes});
        ASSERT_TRUE(tapBack());
        ASSERT_TRUE(testsupport::waitFor([&] { return platform::UiTrace::topViewController() == login; }, 3000ms));
        settle();
    }
    quit();

    openShellAs(QStringLiteral("13800000002"), "Moon2024go");
    pressReturnInEachBox({leaveNote(), {done}});
    backToTheTabs();
    pressReturnInEachBox({pickUpPerson(), {done}});
    quit();

    openShellAs(QStringLiteral("13800000001"), "Sun2024go");
    const ReturnKeyCase cases[] = {
        {commentPublisher(), {done}},
        {feedback(), {done}},
        {momentPublisher(), {done}},
        {albumPublisher(), {done}},
        {classNotice(), {{"换行", OnReturn::NewLine}}},
        {{"name-editor", 3, {text("我的信息"), text("姓 名：")}}, {done}},
        // The account box above them takes no typing here.
        {{"password-change", 3, {text("我的密码")}}, {next, next, done, done}},
        {{"address-book", 3, {text("通讯录")}}, {{"搜索", OnReturn::EndsEditing}}},
    };
    for (const ReturnKeyCase &c : cases) {
        pressReturnInEachBox(c);
        backToTheTabs();
    }
}

// Every box draws the keyboard it asks for: the digit pad for the number and the code of
// 找回密码, the letters everywhere else, where a box's screen sets no other keyboard.
TEST_F(TextBoxRoadTest, EveryBoxDrawsTheKeyboardItAsksFor)
{
    using Type = platform::TextInput::KeyboardType;
    LoginViewController *login = openTheLoginAsAGuest();
    ASSERT_NE(login, nullptr);
    readTheKeyboardOfEachBox({{"login", 3, {}}, {Type::Default, Type::Default}});
    const struct {
        const char *link;
        std::vector<Type> boxes;
    } presented[] = {{"忘记密码？", {Type::NumberPad, Type::NumberPad}}, {"注册账号", std::vector(4, Type::Default)}};
    for (const auto &p : presented) {
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return shownText(QString::fromUtf8(p.link)); }));
        ASSERT_TRUE(testsupport::waitFor([&] { return platform::UiTrace::topViewController() != login; }));
        settle();
        readTheKeyboardOfEachBox({{p.link, 3, {}}, p.boxes});
        ASSERT_TRUE(tapBack());
        ASSERT_TRUE(testsupport::waitFor([&] { return platform::UiTrace::topViewController() == login; }, 3000ms));
        settle();
    }
    quit();

    openShellAs(QStringLiteral("13800000002"), "Moon2024go");
    readTheKeyboardOfEachBox({leaveNote(), {Type::Default}});
    backToTheTabs();
    readTheKeyboardOfEachBox({pickUpPerson(), {Type::Default}});
    quit();

    openShellAs(QStringLiteral("13800000001"), "Sun2024go");
    const KeyboardCase cases[] = {
        {commentPublisher(), {Type::Default}},
        {feedback(), {Type::Default}},
        {momentPublisher(), {Type::Default}},
        {albumPublisher(), {Type::Default}},
        {classNotice(), {Type::Default}},
        {{"name-editor", 3, {text("我的信息"), text("姓 名：")}}, {Type::Default}},
        {{"password-change", 3, {text("我的密码")}}, std::vector(4, Type::Default)},
        {{"address-book", 3, {text("通讯录")}}, {Type::Default}},
    };
    for (const KeyboardCase &c : cases) {
        readTheKeyboardOfEachBox(c);
        backToTheTabs();
    }
}

// A guest who forgot the password: 立即登录 → 忘记密码？, a tap into the number box brings up
// the digit pad, the number tapped on it (a slip mended with its delete key), 获取验证码, the
// code from the SMS tapped into the code box, 提交: the service takes both.
TEST_F(TextBoxRoadTest, AGuestTapsTheNumberAndTheCodeOnTheDigitPad)
{
    LoginViewController *login = openTheLoginAsAGuest();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return shownText(QStringLiteral("忘记密码？")); }));
    ASSERT_TRUE(testsupport::waitFor([] { return qobject_cast<FindPasswordViewController *>(platform::UiTrace::topViewController()); }));
    settle();
    auto *reset = qobject_cast<FindPasswordViewController *>(platform::UiTrace::topViewController());
    const QString phone = QStringLiteral("13800000002");
    const QStringList digitPad = QString::fromUtf8("1 2 3 4 5 6 7 8 9 0 ⌫").split(QLatin1Char(' '));

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return reset->usernameText; }));
    ASSERT_EQ(platform::Keyboard::shared().firstResponder(), reset->usernameText);
    EXPECT_EQ(testsupport::drawnKeyLabels(), digitPad);
    ASSERT_TRUE(testsupport::tapDrawnKeys(phone.left(10) + QStringLiteral("7")));
    ASSERT_TRUE(testsupport::tapDrawnKey(QStringLiteral("⌫")));
    ASSERT_TRUE(testsupport::tapDrawnKeys(phone.right(1)));
    EXPECT_EQ(reset->usernameText->text(), phone);
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("road-find-password-digit-pad"));

    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return reset->codeButton; }));
    testsupport::waitForHudShown(asked, [](const testsupport::HudShowing &s) { return s.text == QStringLiteral("验证码获取成功！"); });
    const QString code = dev.lastSmsCode(phone);
    ASSERT_FALSE(code.isEmpty());
    ASSERT_TRUE(testsupport::waitFor([&] { return platform::TouchSimulator::tap(reset->codeText); }));
    ASSERT_EQ(platform::Keyboard::shared().firstResponder(), reset->codeText);
    EXPECT_EQ(testsupport::drawnKeyLabels(), digitPad);
    ASSERT_TRUE(testsupport::tapDrawnKeys(code));
    EXPECT_EQ(reset->codeText->text(), code);
    EXPECT_EQ(reset->usernameText->text(), phone);
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("road-find-password-code-typed"));

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return reset->sendButton; }));
    EXPECT_TRUE(testsupport::waitFor([] {
        return platform::ProgressHUD::isVisible()
               && platform::ProgressHUD::status() == QStringLiteral("初始密码已通过短信发送到您的手机，请注意查收");
    }, 5000ms));
}

namespace {

// Whether the box draws a caret now: its picture changes when the caret is made zero wide.
bool textBoxDrawsACaret(platform::TextView *box)
{
    QPlainTextEdit *editor = box->editor();
    const int width = editor->cursorWidth();
    const QImage shown = box->grab().toImage();
    editor->setCursorWidth(0);
    const QImage without = box->grab().toImage();
    editor->setCursorWidth(width);
    return shown != without;
}

} // namespace

// 教师点评 → pencil → 输入评语, 意见反馈 and 新建请假's reason: typed into, then Return on the
// desktop keyboard or 完成 on the drawn one ends the editing, and no caret stays in the box.
// The caret is made steady for the test, so one picture shows it wherever it is drawn.
TEST_F(TextBoxRoadTest, NoCaretStaysInABoxWhoseReturnEndedTheEditing)
{
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    const struct {
        const char *how;
        std::function<void()> press;
    } returns[] = {
        {"desktop Return", [] { testsupport::pressKey(Qt::Key_Return); }},
        {"drawn 完成", [] { ASSERT_TRUE(testsupport::tapDrawnKey(QStringLiteral("完成"))); }},
    };
    const struct {
        const char *account;
        const char *password;
        std::vector<ShellRoad> roads;
    } people[] = {
        {"13800000001", "Sun2024go", {commentPublisher(), feedback()}},
        {"13800000002", "Moon2024go", {leaveNote()}},
    };
    for (const auto &person : people) {
        openShellAs(QString::fromLatin1(person.account), person.password);
        for (const ShellRoad &road : person.roads) {
            tapIntoEachBox(road, 1, [&](platform::View *input, const QList<platform::View *> &, qsizetype) {
                auto *box = qobject_cast<platform::TextView *>(input);
                ASSERT_NE(box, nullptr);
                for (const auto &r : returns) {
                    SCOPED_TRACE(r.how);
                    ASSERT_TRUE(testsupport::waitFor([box] { return platform::TouchSimulator::tap(box); }));
                    ASSERT_EQ(platform::Keyboard::shared().firstResponder(), box);
                    testsupport::pressKeys(QStringLiteral("ok"));
                    ASSERT_TRUE(box->text().endsWith(QStringLiteral("ok")));
                    ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::runningCount() == 0; }));
                    EXPECT_TRUE(textBoxDrawsACaret(box));
                    const QString typed = box->text();
                    r.press();
                    testsupport::spin();
                    EXPECT_EQ(platform::Keyboard::shared().firstResponder(), nullptr);
                    EXPECT_EQ(box->text(), typed);
                    EXPECT_FALSE(textBoxDrawsACaret(box));
                    testsupport::screenshot(platform::Screen::main().display(),
                                            QStringLiteral("road-no-caret-%1-%2")
                                                .arg(QString::fromUtf8(road.name), QString::fromUtf8(r.how).section(' ', 0, 0)));
                }
            });
            backToTheTabs();
        }
        quit();
    }
    QGuiApplication::styleHints()->setCursorFlashTime(flashTime);
}
