#include "QtPrinters.h"

#include "support/TestSupport.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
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
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace platform;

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
    for (const QString &n : {Keyboard::WillShowNotification, Keyboard::DidShowNotification,
                             Keyboard::WillHideNotification, Keyboard::DidHideNotification})
        NotificationCenter::defaultCenter().addObserver(&observer, n, [&](const Notification &note) { posted << note; });

    TouchSimulator::tap(name);
    ASSERT_TRUE(testsupport::waitFor([&] { return posted.size() == 2; }));
    EXPECT_EQ(posted[0].name, Keyboard::WillShowNotification);
    EXPECT_EQ(posted[1].name, Keyboard::DidShowNotification);
    EXPECT_EQ(posted[0].userInfo.value(Keyboard::FrameBeginKey).toRectF(), QRectF(0, 568, 320, 216));
    EXPECT_EQ(posted[0].userInfo.value(Keyboard::FrameEndKey).toRectF(), QRectF(0, 352, 320, 216));
    EXPECT_DOUBLE_EQ(posted[0].userInfo.value(Keyboard::AnimationDurationKey).toDouble(), 0.25);
    EXPECT_EQ(posted[0].userInfo.value(Keyboard::AnimationCurveKey).toInt(), 7);
    EXPECT_TRUE(Keyboard::shared().isVisible());
    EXPECT_EQ(Keyboard::shared().firstResponder(), name);

    // Moving to the next field keeps the keyboard up: no hide, no second show.
    TouchSimulator::tap(phone);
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
        ASSERT_TRUE(dynamic_cast<TextInput *>(input)->becomeFirstResponder());
        ASSERT_TRUE(Keyboard::shared().isVisible()) << input->metaObject()->className();
        delete input;
        ASSERT_TRUE(testsupport::waitFor([] { return !Keyboard::shared().isVisible(); }))
            << input->metaObject()->className();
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

    View *input = nullptr;

    QString text() const
    {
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
        dynamic_cast<TextInput *>(input)->becomeFirstResponder();
    }

private:
    bool m_multiLine;
};

// What a keyboard sends: the text goes to whatever holds the focus.
void typeWhereTheFocusIs(const QString &text)
{
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(focus, &event);
}

} // namespace

// Every container shows its new screen after the screen's will-appear step: a field that took
// the focus there gets the typing at once, without a tap into it.
TEST(Keyboard, AFieldThatTakesTheFocusAsItsScreenAppearsGetsTheTyping)
{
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
        for (const bool multiLine : {false, true}) {
            SCOPED_TRACE(std::string(c.how) + (multiLine ? ", text view" : ", text field"));
            auto window = std::make_unique<Window>();
            window->makeKeyAndVisible();
            QPointer<FocusOnAppearScreen> screen = new FocusOnAppearScreen(multiLine);
            c.show(*window, screen);
            ASSERT_TRUE(testsupport::waitFor([&] { return screen->isAppeared() && Animation::runningCount() == 0; }));
            EXPECT_EQ(Keyboard::shared().firstResponder(), screen->input);
            typeWhereTheFocusIs(QStringLiteral("王芳芳"));
            EXPECT_EQ(screen->text(), QStringLiteral("王芳芳"));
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
    ASSERT_GT(Animation::runningCount(), 0);
    EXPECT_EQ(Keyboard::shared().firstResponder(), nullptr);
    EXPECT_FALSE(leaving->input->isAncestorOf(QApplication::focusWidget()));
    ASSERT_TRUE(testsupport::waitFor([] { return Animation::runningCount() == 0; }));
    EXPECT_TRUE(testsupport::waitFor([] { return !Keyboard::shared().isVisible(); }));
}

// While another window of the desktop is active (a file chooser), a tap into a box still gives
// it the keyboard; once the box gives the keyboard up, the app's window being active again
// hands the focus, and with it the keyboard, to no box.
TEST(Keyboard, AWindowActiveAgainGivesNoBoxTheKeyboard)
{
    auto window = std::make_unique<Window>();
    window->makeKeyAndVisible();
    QWidget *display = Screen::main().display();
    ASSERT_TRUE(testsupport::waitFor([display] { return display->isActiveWindow(); }));
    const std::function<View *()> inputs[] = {
        [] { return new TextField(QRectF(20, 100, 280, 40)); },
        [] { return new TextView(QRectF(20, 100, 280, 120)); },
    };
    for (const auto &make : inputs) {
        View *input = make();
        SCOPED_TRACE(input->metaObject()->className());
        window->addSubview(input);
        QWidget chooser;
        chooser.resize(200, 200);
        chooser.show();
        chooser.activateWindow();
        ASSERT_TRUE(testsupport::waitFor([display] { return !display->isActiveWindow(); }));

        ASSERT_TRUE(TouchSimulator::tap(input));
        ASSERT_EQ(Keyboard::shared().firstResponder(), input);
        ASSERT_TRUE(dynamic_cast<TextInput *>(input)->resignFirstResponder());
        chooser.hide();
        display->activateWindow();
        ASSERT_TRUE(testsupport::waitFor([display] { return display->isActiveWindow(); }));
        testsupport::spin(std::chrono::milliseconds(350));
        EXPECT_EQ(Keyboard::shared().firstResponder(), nullptr);
        EXPECT_FALSE(Keyboard::shared().isVisible());
        delete input;
    }
}
