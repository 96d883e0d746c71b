/*
 * Drives text fields and text views with taps, key presses and input method events, and checks
 * which box holds the keyboard, when the keyboard comes and goes, and where typed text lands. Two
 * states are watched side by side: the shared Keyboard's first responder and visibility, and Qt's
 * own focus widget. They can part ways, for instance when Qt moves the focus by itself. The first
 * responder changes at once while the keyboard slides, so many checks on visibility wait and those
 * on the responder often don't. As both states are shared across the process, tests give the
 * keyboard up before the next round starts.
 */
#include "QtPrinters.h"

#include "support/TestSupport.h"
#include "support/StillTap.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace platform;

namespace {

// A window on display, once the desktop has made the display active: keys go to its focus.
std::unique_ptr<Window> keyboardTestActiveWindow()
{
    auto window = std::make_unique<Window>();
    window->makeKeyAndVisible();
    QWidget *display = Screen::main().display();
    // The outcome of the wait isn't passed on, so the tests that use this window assert that the
    // display is active before they rely on it.
    testsupport::waitFor([display] { return display->isActiveWindow(); });
    return window;
}

} // namespace

// Follows one keyboard through showing, changing hands and hiding, with four kinds of notification
// gathered in a single list.
TEST(Keyboard, ShowsWhileAnInputIsFirstResponderAndPostsFramesAndTiming)
{
    auto window = std::make_unique<Window>();
    window->makeKeyAndVisible();
    auto *name = new TextField(QRectF(20, 100, 280, 40));
    auto *phone = new TextField(QRectF(20, 160, 280, 40));
    window->addSubview(name);
    window->addSubview(phone);

    QObject observer;
    QList<Notification> posted;
    // One list for the four names keeps their order across kinds: places 0 and 1 are the show, 2
    // and 3 the hide.
    for (const QString &n : {Keyboard::WillShowNotification, Keyboard::DidShowNotification,
                             Keyboard::WillHideNotification, Keyboard::DidHideNotification})
        NotificationCenter::defaultCenter().addObserver(&observer, n, [&](const Notification &note) { posted << note; });

    TouchSimulator::tap(name);
    ASSERT_TRUE(testsupport::waitFor([&] { return posted.size() == 2; }));
    EXPECT_EQ(posted[0].name, Keyboard::WillShowNotification);
    EXPECT_EQ(posted[1].name, Keyboard::DidShowNotification);
    // The keyboard is 216 high. It starts with its top at 568 and ends with it at 352, so its
    // bottom then stands at 568. Hiding ends where showing began.
    EXPECT_EQ(posted[0].userInfo.value(Keyboard::FrameBeginKey).toRectF(), QRectF(0, 568, 320, 216));
    EXPECT_EQ(posted[0].userInfo.value(Keyboard::FrameEndKey).toRectF(), QRectF(0, 352, 320, 216));
    EXPECT_DOUBLE_EQ(posted[0].userInfo.value(Keyboard::AnimationDurationKey).toDouble(), 0.25);
    EXPECT_EQ(posted[0].userInfo.value(Keyboard::AnimationCurveKey).toInt(), 7);
    EXPECT_TRUE(Keyboard::shared().isVisible());
    EXPECT_EQ(Keyboard::shared().firstResponder(), name);

    // Moving to the next field keeps the keyboard up: no hide, no second show.
    TouchSimulator::tap(phone);
    // Longer than the 0.25 second slide, so a hide or a second show set off by the tap would have
    // been posted by the time the count is checked.
    testsupport::spin(std::chrono::milliseconds(350));
    EXPECT_EQ(posted.size(), 2);
    EXPECT_FALSE(name->isFirstResponder());
    EXPECT_EQ(Keyboard::shared().firstResponder(), phone);

    window->endEditing();
    ASSERT_TRUE(testsupport::waitFor([&] { return posted.size() == 4; }));
    EXPECT_EQ(posted[2].name, Keyboard::WillHideNotification);
    EXPECT_EQ(posted[3].name, Keyboard::DidHideNotification);
    EXPECT_EQ(posted[2].userInfo.value(Keyboard::FrameEndKey).toRectF(), QRectF(0, 568, 320, 216));
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(Keyboard::shared().firstResponder(), nullptr);
}

// The input is deleted while it still holds the keyboard and without resigning first, so its
// destruction alone has to bring the keyboard down.
TEST(Keyboard, GoesDownWhenTheInputHoldingItIsDestroyed)
{
    auto window = std::make_unique<Window>();
    window->makeKeyAndVisible();
    const std::function<View *()> inputs[] = {
        [] { return new TextField(QRectF(20, 100, 280, 40)); },
        [] { return new TextView(QRectF(20, 100, 280, 120)); },
    };
    for (const auto &make : inputs) {
        View *input = make();
        window->addSubview(input);
        // becomeFirstResponder is reached through TextInput, which a View pointer doesn't offer,
        // so the cast goes across at run time and covers both kinds of input.
        ASSERT_TRUE(dynamic_cast<TextInput *>(input)->becomeFirstResponder());
        ASSERT_TRUE(Keyboard::shared().isVisible()) << input->metaObject()->className();
        delete input;
        ASSERT_TRUE(testsupport::waitFor([] { return !Keyboard::shared().isVisible(); }))
            << input->metaObject()->className();
        // The keyboard must also have dropped its pointer, as the input it named no longer exists.
        EXPECT_EQ(Keyboard::shared().firstResponder(), nullptr);
    }
}

namespace {

// A screen whose field takes the focus each time the screen is about to appear.
class FocusOnAppearScreen : public ViewController {
public:
    explicit FocusOnAppearScreen(bool multiLine)
        : m_multiLine(multiLine)
    {
    }

    // Null until viewDidLoad has run, so text() may be called only once the view is loaded.
    View *input = nullptr;

    QString text() const
    {
        // Two kinds of input can stand here, as viewDidLoad makes one or the other. What isn't a
        // TextField is therefore taken for a TextView without a further check.
        if (auto *field = qobject_cast<TextField *>(input))
            return field->text();
        return static_cast<TextView *>(input)->text();
    }

protected:
    void viewDidLoad() override
    {
        ViewController::viewDidLoad();
        input = m_multiLine ? static_cast<View *>(new TextView(QRectF(10, 10, 300, 80)))
                            : static_cast<View *>(new TextField(QRectF(10, 10, 300, 37)));
        view()->addSubview(input);
    }

    void viewWillAppear(bool animated) override
    {
        ViewController::viewWillAppear(animated);
        // Relies on viewDidLoad having made the input. At this step the screen isn't yet on
        // display, which is the difficult moment for a focus to be taken and kept.
        dynamic_cast<TextInput *>(input)->becomeFirstResponder();
    }

private:
    bool m_multiLine;
};

// What a keyboard sends: the text goes to whatever holds the focus.
void typeWhereTheFocusIs(const QString &text)
{
    // Looked up afresh and not passed in, so text goes astray in the test just as it would for a
    // person if the focus were elsewhere. A failed assertion leaves only this helper; the calling
    // test goes on to its own checks.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QInputMethodEvent event;
    // A commit string delivers finished text in one event, the way an input method does, which
    // suits Chinese characters that no single key stands for.
    event.setCommitString(text);
    QCoreApplication::sendEvent(focus, &event);
}

} // namespace

// Every container shows its new screen after the screen's will-appear step: a field that took
// the focus there gets the typing at once, without a tap into it.
TEST(Keyboard, AFieldThatTakesTheFocusAsItsScreenAppearsGetsTheTyping)
{
    // In the first three ways the container is set up and the event loop run before the screen
    // arrives, so it comes into a window already at work. In the last, the screen is the first
    // thing the window gets.
    const struct {
        const char *how;
        std::function<void(Window &, ViewController *)> show;
    } containers[] = {
        {"pushed", [](Window &window, ViewController *screen) {
             auto *nav = new NavigationController(new ViewController);
             window.setRootViewController(nav);
             testsupport::spin();
             nav->pushViewController(screen, true);
         }},
        {"presented", [](Window &window, ViewController *screen) {
             auto *below = new ViewController;
             window.setRootViewController(below);
             testsupport::spin();
             below->presentViewController(screen, true);
         }},
        {"a tab chosen", [](Window &window, ViewController *screen) {
             auto *tabs = new TabBarController;
             tabs->setViewControllers({new ViewController, screen});
             window.setRootViewController(tabs);
             testsupport::spin();
             tabs->tapTab(1);
         }},
        {"the window's root", [](Window &window, ViewController *screen) { window.setRootViewController(screen); }},
    };
    for (const auto &c : containers) {
        // Both kinds of box go through each container, in a window of their own every time.
        for (const bool multiLine : {false, true}) {
            SCOPED_TRACE(std::string(c.how) + (multiLine ? ", text view" : ", text field"));
            auto window = std::make_unique<Window>();
            window->makeKeyAndVisible();
            // The screen is handed over to the container, so it is watched through a QPointer,
            // which turns null if the screen is destroyed.
            QPointer<FocusOnAppearScreen> screen = new FocusOnAppearScreen(multiLine);
            c.show(*window, screen);
            // Waits for the transition too: the typing is checked once the screen has settled, and
            // nothing on the way may have taken the focus from the box.
            ASSERT_TRUE(testsupport::waitFor([&] { return screen->isAppeared() && Animation::runningCount() == 0; }));
            EXPECT_EQ(Keyboard::shared().firstResponder(), screen->input);
            typeWhereTheFocusIs(QStringLiteral("王芳芳"));
            EXPECT_EQ(screen->text(), QStringLiteral("王芳芳"));
            // The shared keyboard outlasts this window. Editing is ended and the window destroyed,
            // then the event loop run, so the next round starts with no box holding it.
            window->endEditing();
            window.reset();
            testsupport::spin();
        }
    }
}

// A screen on its way out gives the keyboard up at once, not when its view has slid away.
TEST(Keyboard, AScreenThatLeavesGivesTheKeyboardUp)
{
    auto window = std::make_unique<Window>();
    window->makeKeyAndVisible();
    auto *leaving = new FocusOnAppearScreen(true);
    auto *nav = new NavigationController(leaving);
    window->setRootViewController(nav);
    ASSERT_TRUE(testsupport::waitFor([&] { return leaving->isAppeared(); }));
    ASSERT_EQ(Keyboard::shared().firstResponder(), leaving->input);

    nav->pushViewController(new ViewController, true);
    // Proves that the push is still sliding, so the two checks that follow speak of a screen that
    // is on its way out and not yet gone.
    ASSERT_GT(Animation::runningCount(), 0);
    EXPECT_EQ(Keyboard::shared().firstResponder(), nullptr);
    // Also holds when no widget has the focus, as isAncestorOf answers false for null.
    EXPECT_FALSE(leaving->input->isAncestorOf(QApplication::focusWidget()));
    ASSERT_TRUE(testsupport::waitFor([] { return Animation::runningCount() == 0; }));
    // The keyboard itself may take the length of its slide, so this is waited for, while the first
    // responder had to be clear straight after the push.
    EXPECT_TRUE(testsupport::waitFor([] { return !Keyboard::shared().isVisible(); }));
}

// While another window of the desktop is active (a file chooser), a tap into a box still gives
// it the keyboard; once the box gives the keyboard up, the app's window being active again
// hands the focus, and with it the keyboard, to no box.
TEST(Keyboard, AWindowActiveAgainGivesNoBoxTheKeyboard)
{
    auto window = keyboardTestActiveWindow();
    QWidget *display = Screen::main().display();
    ASSERT_TRUE(display->isActiveWindow());
    const std::function<View *()> inputs[] = {
        [] { return new TextField(QRectF(20, 100, 280, 40)); },
        [] { return new TextView(QRectF(20, 100, 280, 120)); },
    };
    for (const auto &make : inputs) {
        View *input = make();
        SCOPED_TRACE(input->metaObject()->className());
        window->addSubview(input);
        // A top-level window of its own, which takes the activation away from the display. Being
        // local to the loop, it is gone before the next input is tried.
        QWidget chooser;
        chooser.resize(200, 200);
        chooser.show();
        chooser.activateWindow();
        ASSERT_TRUE(testsupport::waitFor([display] { return !display->isActiveWindow(); }));

        ASSERT_TRUE(testsupport::tapWhenStill([&] { return input; }));
        ASSERT_EQ(Keyboard::shared().firstResponder(), input);
        // The box resigns while the other window is still active. Qt can give a window's focus
        // back when it becomes active again, and that must not reopen the keyboard for a box that
        // gave it up.
        ASSERT_TRUE(dynamic_cast<TextInput *>(input)->resignFirstResponder());
        chooser.hide();
        display->activateWindow();
        ASSERT_TRUE(testsupport::waitFor([display] { return display->isActiveWindow(); }));
        // Gives a keyboard that wrongly came back time to do so: 350 ms is longer than its 0.25
        // second slide.
        testsupport::spin(std::chrono::milliseconds(350));
        EXPECT_EQ(Keyboard::shared().firstResponder(), nullptr);
        EXPECT_FALSE(Keyboard::shared().isVisible());
        delete input;
    }
}

namespace {

QString keyboardTestText(View *input)
{
    // Only for a TextField or a TextView: whatever isn't the first is cast to the second
    // unchecked.
    if (auto *field = qobject_cast<TextField *>(input))
        return field->text();
    return static_cast<TextView *>(input)->text();
}

} // namespace

// Tab and Shift+Tab hand the keyboard to the next and the previous box a person could tap, in
// reading order whatever order the boxes were made in, and round again past either end; the
// keys typed next land in the box that then has the focus.
TEST(Keyboard, TabAndShiftTabMoveTheTypingToTheNextAndPreviousBox)
{
    auto window = keyboardTestActiveWindow();
    ASSERT_TRUE(Screen::main().display()->isActiveWindow());
    // Made, added and placed in different orders on purpose. By place the boxes read name (y 60),
    // phone and code (y 180, left before right), then notes (y 300), while notes is made first and
    // code is added before phone.
    auto *notes = new TextView(QRectF(20, 300, 280, 60));
    auto *name = new TextField(QRectF(20, 60, 280, 30));
    auto *hidden = new TextField(QRectF(20, 100, 280, 30));
    auto *disabled = new TextField(QRectF(20, 140, 280, 30));
    auto *refusing = new TextField(QRectF(20, 400, 280, 30));
    auto *phone = new TextField(QRectF(20, 180, 130, 30));
    auto *code = new TextField(QRectF(170, 180, 130, 30));
    auto *untouchable = new View(QRectF(20, 220, 280, 60));
    auto *covered = new TextField(QRectF(0, 0, 280, 30));
    for (View *box : {static_cast<View *>(notes), static_cast<View *>(name), static_cast<View *>(hidden),
                      static_cast<View *>(disabled), static_cast<View *>(refusing), static_cast<View *>(code),
                      static_cast<View *>(phone), untouchable})
        window->addSubview(box);
    // Its frame counts from its parent, so it stands at (20, 220) on the screen, between code and
    // notes. Tab from code would stop there if the parent took touches.
    untouchable->addSubview(covered);
    untouchable->setUserInteractionEnabled(false);
    hidden->setHidden(true);
    disabled->setEnabled(false);
    // Stands below notes at y 400, so going past notes has to skip it and wrap round to name.
    // Shift+Tab from name has to skip it as well.
    refusing->shouldBeginEditing = [](TextField *) { return false; };
    // A box of another window is no box of this screen.
    auto overlay = std::make_unique<Window>(QRectF(0, 480, 320, 60));
    overlay->setHidden(false);
    auto *elsewhere = new TextField(QRectF(20, 10, 280, 30));
    overlay->addSubview(elsewhere);

    // Puts the keyboard in name without typing, so the first Tab below starts from there.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return name; }));
    const struct {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        View *box;
        const char *typed;
    } steps[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, phone, "1"},
        {"Tab to the box on the right", Qt::Key_Tab, Qt::NoModifier, code, "2"},
        {"Tab into a text view", Qt::Key_Tab, Qt::NoModifier, notes, "3"},
        {"Tab past the last box", Qt::Key_Tab, Qt::NoModifier, name, "4"},
        {"Shift+Tab before the first box", Qt::Key_Backtab, Qt::ShiftModifier, notes, "5"},
        {"Shift+Tab out of a text view", Qt::Key_Backtab, Qt::ShiftModifier, code, "6"},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, phone, "7"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, which is why the steps back
        // carry a different key and not just a modifier.
        testsupport::pressKey(step.key, step.modifiers);
        EXPECT_EQ(Keyboard::shared().firstResponder(), step.box);
        // Qt's focus is on a widget inside the box and not on the box itself, so the test asks for
        // an ancestor.
        EXPECT_TRUE(step.box->isAncestorOf(QApplication::focusWidget()));
        testsupport::pressKeys(QString::fromLatin1(step.typed));
        testsupport::spin();
        EXPECT_TRUE(Keyboard::shared().isVisible());
    }
    // Each step types its own digit, so the texts tell the whole route: phone was reached in steps
    // 1 and 7, code in 2 and 6, notes in 3 and 5, and name only in 4, by wrapping round.
    EXPECT_EQ(keyboardTestText(name), QStringLiteral("4"));
    EXPECT_EQ(keyboardTestText(phone), QStringLiteral("17"));
    EXPECT_EQ(keyboardTestText(code), QStringLiteral("26"));
    EXPECT_EQ(keyboardTestText(notes), QStringLiteral("35"));
    // The boxes that had to be passed over: their empty texts show that no digit strayed into them
    // on any step.
    for (TextField *passed : {hidden, disabled, refusing, covered, elsewhere}) {
        EXPECT_TRUE(passed->text().isEmpty());
        EXPECT_FALSE(passed->isFirstResponder());
    }
    window->endEditing();
}

// Qt hands the focus on by itself when the focused box hides: the next box gets it, but no
// keyboard, no caret and no selection, and the keys typed then reach no box.
TEST(Keyboard, TheFocusQtHandsOnFromAHiddenBoxOpensNothing)
{
    auto window = keyboardTestActiveWindow();
    ASSERT_TRUE(Screen::main().display()->isActiveWindow());
    auto *first = new TextField(QRectF(20, 100, 280, 40));
    auto *next = new TextField(QRectF(20, 160, 280, 40));
    // Some text to begin with, as an empty box could show no selection, and keys typed over a
    // selection would replace it.
    next->setText(QStringLiteral("kept"));
    window->addSubview(first);
    window->addSubview(next);

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return first; }));
    ASSERT_EQ(Keyboard::shared().firstResponder(), first);
    // Hidden while it holds the focus, which is what makes Qt look for another widget. The checks
    // come straight after, with no event loop in between.
    first->setHidden(true);
    EXPECT_FALSE(next->isFirstResponder());
    EXPECT_FALSE(next->editor()->hasFocus());
    EXPECT_FALSE(next->editor()->hasSelectedText());
    testsupport::pressKeys(QStringLiteral("abc"));
    EXPECT_EQ(next->text(), QStringLiteral("kept"));
    EXPECT_TRUE(testsupport::waitFor([] { return !Keyboard::shared().isVisible(); }));
    EXPECT_EQ(Keyboard::shared().firstResponder(), nullptr);
}

// A sheet or a picker that covers the screen ends the editing under it: the keyboard goes
// down and stays down once it has gone, the text as typed.
TEST(Keyboard, ASheetOrAPickerOverTheScreenEndsTheEditingUnderIt)
{
    auto window = std::make_unique<Window>();
    window->makeKeyAndVisible();
    auto *field = new TextField(QRectF(20, 100, 280, 40));
    window->addSubview(field);
    // Each cover both opens and goes away before it returns, so what follows is checked on a
    // screen that is clear again.
    const struct {
        const char *name;
        std::function<void()> cover;
    } covers[] = {
        {"an action sheet",
         [] {
             auto *sheet = new ActionSheet(QString(), nullptr, QStringLiteral("取消"), QString(), {QStringLiteral("拍照")});
             sheet->showInView();
             // A failed assertion here leaves only the lambda, and the sheet would then stay up
             // for the checks that follow.
             ASSERT_TRUE(testsupport::waitFor([] { return Animation::runningCount() == 0; }));
             sheet->clickButtonAtIndex(sheet->cancelButtonIndex());
         }},
        {"an image picker",
         [] {
             ImagePicker picker;
             // The choice is set before present(), so no person is needed to make one. The lambda
             // then waits until the picker is no longer presented, as the picker is local to it.
             ImagePicker::injectNextChoice(QString());
             picker.present();
             ASSERT_TRUE(testsupport::waitFor([&] { return !picker.isPresented(); }));
         }},
    };
    for (const auto &c : covers) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return field; }));
        testsupport::typeText(QApplication::focusWidget(), QStringLiteral("舅舅"));
        ASSERT_EQ(Keyboard::shared().firstResponder(), field);
        c.cover();
        // Checked with the cover already gone: the field must not be handed the editing back when
        // the screen is clear again.
        EXPECT_EQ(Keyboard::shared().firstResponder(), nullptr);
        EXPECT_FALSE(field->editor()->hasFocus());
        EXPECT_TRUE(testsupport::waitFor([] { return !Keyboard::shared().isVisible() && Animation::runningCount() == 0; }));
        EXPECT_EQ(field->text(), QStringLiteral("舅舅"));
        // Cleared for the next cover, which types the same two characters and expects to find
        // exactly those.
        field->setText(QString());
    }
}
