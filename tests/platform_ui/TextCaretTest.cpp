#include "QtPrinters.h"

#include "support/TestSupport.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardPanel.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QImage>
#include <QStyleHints>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace platform;

namespace {

enum class CaretBoxKind { SingleLine, MultiLine };

// A box as the app's screens make them: white, and the return key ends its editing (a text
// view refuses the line break and gives the keyboard up, as the comment and feedback boxes do).
View *caretTestBox(CaretBoxKind kind)
{
    if (kind == CaretBoxKind::SingleLine) {
        auto *field = new TextField(QRectF(20, 100, 280, 40));
        field->setBackgroundColor(Qt::white);
        field->setReturnKeyType(TextInput::ReturnKey::Done);
        field->shouldReturn = [](TextField *f) {
            f->resignFirstResponder();
            return true;
        };
        return field;
    }
    auto *text = new TextView(QRectF(20, 100, 280, 120));
    text->setReturnKeyType(TextInput::ReturnKey::Done);
    text->shouldChangeText = [](TextView *t, int, int, const QString &replacement) {
        if (replacement == QLatin1String("\n")) {
            t->resignFirstResponder();
            return false;
        }
        return true;
    };
    return text;
}

void caretTestSetText(View *box, const QString &text)
{
    if (auto *field = qobject_cast<TextField *>(box))
        field->setText(text);
    else
        static_cast<TextView *>(box)->setText(text);
}

QString caretTestText(View *box)
{
    if (auto *field = qobject_cast<TextField *>(box))
        return field->text();
    return static_cast<TextView *>(box)->text();
}

// The screen that holds the boxes: a tap beside them closes the keyboard, as on the app's forms.
class CaretTestScreen : public ViewController {
public:
    explicit CaretTestScreen(CaretBoxKind kind)
        : m_kind(kind)
    {
    }
    View *box = nullptr;
    View *unedited = nullptr;
    TextField *below = nullptr;

protected:
    void viewDidLoad() override
    {
        ViewController::viewDidLoad();
        view()->setBackgroundColor(Qt::lightGray);
        view()->addGestureRecognizer(new TapGestureRecognizer([this](GestureRecognizer *) { view()->endEditing(); }));
        // The same box with the same text, never edited, under the one a person edits: what a
        // box that is not editing looks like.
        unedited = caretTestBox(m_kind);
        unedited->setUserInteractionEnabled(false);
        view()->addSubview(unedited);
        box = caretTestBox(m_kind);
        view()->addSubview(box);
        below = new TextField(QRectF(20, 260, 280, 40));
        below->setBackgroundColor(Qt::white);
        view()->addSubview(below);
    }

private:
    CaretBoxKind m_kind;
};

} // namespace

// Whichever way a box's editing ends, the box draws no caret afterwards: it looks as the same
// box with the same text that was never edited. The caret is made steady (no blinking) so that
// one picture shows it wherever it is drawn; while the box is editing the picture does show it.
TEST(TextCaret, NoBoxDrawsACaretOnceItsEditingEnds)
{
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    const struct {
        const char *how;
        std::function<void(Window &, CaretTestScreen &)> end;
    } ends[] = {
        {"the drawn keyboard's return key",
         [](Window &, CaretTestScreen &) {
             auto *panel = Keyboard::shared().view()->findChild<KeyboardPanel *>();
             ASSERT_NE(panel, nullptr);
             TouchSimulator::tap(QPointF(panel->mapTo(Screen::main().display(), panel->returnKeyRect().center().toPoint())));
         }},
        {"a desktop keyboard's Return", [](Window &, CaretTestScreen &) { testsupport::pressKey(Qt::Key_Return); }},
        {"a tap beside the box", [](Window &, CaretTestScreen &) { TouchSimulator::tap(QPointF(160, 330)); }},
        {"a tap into another box", [](Window &, CaretTestScreen &screen) { TouchSimulator::tap(screen.below); }},
        {"Tab to the next box", [](Window &, CaretTestScreen &) { testsupport::pressKey(Qt::Key_Tab); }},
        {"the box resigning", [](Window &, CaretTestScreen &screen) {
             dynamic_cast<TextInput *>(screen.box)->resignFirstResponder();
         }},
        {"the window ending the editing", [](Window &window, CaretTestScreen &) { window.endEditing(); }},
        {"the keyboard ending the editing", [](Window &, CaretTestScreen &) { Keyboard::shared().endEditing(); }},
        {"a screen presented over it", [](Window &, CaretTestScreen &screen) {
             screen.presentViewController(new ViewController, false);
         }},
    };
    for (const CaretBoxKind kind : {CaretBoxKind::SingleLine, CaretBoxKind::MultiLine}) {
        for (const auto &e : ends) {
            SCOPED_TRACE(std::string(kind == CaretBoxKind::SingleLine ? "text field, " : "text view, ") + e.how);
            auto window = std::make_unique<Window>();
            window->makeKeyAndVisible();
            QWidget *display = Screen::main().display();
            ASSERT_TRUE(testsupport::waitFor([display] { return display->isActiveWindow(); }));
            auto *screen = new CaretTestScreen(kind);
            window->setRootViewController(screen);
            ASSERT_TRUE(testsupport::waitFor([&] { return screen->isAppeared(); }));
            caretTestSetText(screen->unedited, QStringLiteral("abc"));

            ASSERT_TRUE(TouchSimulator::tap(screen->box));
            ASSERT_EQ(Keyboard::shared().firstResponder(), screen->box);
            testsupport::pressKeys(QStringLiteral("abc"));
            ASSERT_EQ(caretTestText(screen->box), QStringLiteral("abc"));
            ASSERT_TRUE(testsupport::waitFor([] { return Animation::runningCount() == 0; }));
            const QImage still = screen->unedited->grab().toImage();
            ASSERT_NE(screen->box->grab().toImage(), still) << "the caret of a box that is editing shows";

            e.end(*window, *screen);
            testsupport::spin();
            EXPECT_NE(Keyboard::shared().firstResponder(), screen->box);
            EXPECT_EQ(caretTestText(screen->box), QStringLiteral("abc"));
            EXPECT_TRUE(screen->box->grab().toImage() == still);
            testsupport::screenshot(screen->box, QStringLiteral("caret-after-%1-%2")
                                                     .arg(kind == CaretBoxKind::SingleLine ? "field" : "view")
                                                     .arg(QString::fromUtf8(e.how).replace(QLatin1Char(' '), QLatin1Char('-'))));
            window->endEditing();
            window.reset();
            testsupport::waitFor([] { return !Keyboard::shared().isVisible(); });
        }
    }
    QGuiApplication::styleHints()->setCursorFlashTime(flashTime);
}
