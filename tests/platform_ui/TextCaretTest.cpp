/*
 * Ends the editing of a text field and a text view in many ways, and moves and presses their
 * carets, to check what is drawn and where the caret may stand. Small helpers hide which of the
 * two boxes is under test: the field is driven through its QLineEdit, the view through its
 * QPlainTextEdit. The first test types into a box on a screen that also holds an unedited twin,
 * ends the editing, and compares the pictures of the two. The second takes the edges of whole
 * characters from TextClusters and expects arrow keys, Shift selections and mouse presses to stop
 * there. Both wait for the keyboard to hide before the next round, since it is shared.
 */
#include "QtPrinters.h"

#include "support/TestSupport.h"
#include "support/StillTap.h"

#include "platform/ui/Animation.h"
#include "platform/ui/EmojiText.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardPanel.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextClusters.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTest>
#include <QTextCursor>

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
    // The box is returned without a parent, and the caller puts it into a view with addSubview.
    // Both kinds start at the same corner, (20, 100), but the text view is 120 high and the field
    // 40.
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
    // Only a replacement that is exactly one line break ends the editing. A longer text with a
    // break somewhere in it is let in unchanged.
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
    // A failed qobject_cast is taken to mean a TextView, and the static_cast does not check it, so
    // these helpers accept only the two kinds that caretTestBox makes.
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

// Where the caret and the other end of the selection stand.
std::pair<int, int> caretTestCaret(View *box)
{
    // QLineEdit does not report the anchor, so it is worked out as the end of the selection where
    // the caret is not. With units 1 to 3 selected leftwards the caret is at 1, the start is 1 and
    // the length 2, which gives {1, 3}; selected rightwards the caret is at 3, which gives {3, 1}.
    if (auto *field = qobject_cast<TextField *>(box)) {
        const QLineEdit *edit = field->editor();
        const int position = edit->cursorPosition();
        // This has to come first: without a selection selectionStart() is -1, which would be
        // returned as the other end. Equal numbers mean that nothing is selected.
        if (!edit->hasSelectedText())
            return {position, position};
        const int start = edit->selectionStart();
        return {position, position == start ? start + int(edit->selectionLength()) : start};
    }
    const QTextCursor cursor = static_cast<TextView *>(box)->editor()->textCursor();
    return {cursor.position(), cursor.anchor()};
}

// The widget a press goes to, and where the caret at `position` stands in it.
QWidget *caretTestPressTarget(View *box)
{
    if (auto *field = qobject_cast<TextField *>(box))
        return field->editor();
    // QPlainTextEdit is a scroll area: its mouse events arrive at the viewport, and cursorRect()
    // answers in the viewport's coordinates as well.
    return static_cast<TextView *>(box)->editor()->viewport();
}

QPointF caretTestCaretPoint(View *box, int position)
{
    // A line edit tells the rectangle of its present caret only, so the caret is moved to
    // `position`, measured and moved back. Moving it drops any selection, which is not restored.
    if (auto *field = qobject_cast<TextField *>(box)) {
        QLineEdit *edit = field->editor();
        const int kept = edit->cursorPosition();
        edit->setCursorPosition(position);
        const QRectF caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
        edit->setCursorPosition(kept);
        return caret.center();
    }
    QPlainTextEdit *edit = static_cast<TextView *>(box)->editor();
    // A second cursor on the same document can be placed anywhere without moving the caret or the
    // selection of the edit.
    QTextCursor at(edit->document());
    at.setPosition(position);
    const QRectF caret = edit->cursorRect(at);
    return {caret.left(), caret.center().y()};
}

// The edges of whole characters in UTF-16 units, with 0 put in front because the walk reports only
// ends. "😀🇨🇳x" gives 0, 2, 6, 7: two units for the face, four for the flag, one for the letter. An
// empty text gives just 0.
QList<int> caretTestBoundaries(const QString &text)
{
    QList<int> ends{0};
    TextClusters walk(text);
    for (qsizetype end = walk.next(); end > 0; end = walk.next())
        ends.append(int(end));
    return ends;
}

// The screen that holds the boxes: a tap beside them closes the keyboard, as on the app's forms.
class CaretTestScreen : public ViewController {
public:
    explicit CaretTestScreen(CaretBoxKind kind)
        : m_kind(kind)
    {
    }
    // All three stay null until viewDidLoad() makes them, so the test waits for isAppeared()
    // before it touches them.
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
        // Stands clear of the taller kind of box, which ends at y 220. The tap beside the boxes
        // aims at y 330, past the lower edge of this one at 300.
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
    // Style hints belong to the whole application, so the value read here is set again after the
    // loops.
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    // Each `end` gets a window and a screen made for it alone, with the box already holding "abc"
    // and the keyboard, so the order of the entries does not matter.
    const struct {
        const char *how;
        std::function<void(Window &, CaretTestScreen &)> end;
    } ends[] = {
        {"the drawn keyboard's return key",
         [](Window &, CaretTestScreen &) {
             // A failing ASSERT inside this lambda leaves only the lambda. The test then goes on,
             // and its later checks run against a box that is still editing.
             auto *panel = Keyboard::shared().view()->findChild<KeyboardPanel *>();
             ASSERT_NE(panel, nullptr);
             TouchSimulator::tap(QPointF(panel->mapTo(Screen::main().display(), panel->returnKeyRect().center().toPoint())));
         }},
        {"a desktop keyboard's Return", [](Window &, CaretTestScreen &) { testsupport::pressKey(Qt::Key_Return); }},
        {"a tap beside the box", [](Window &, CaretTestScreen &) { TouchSimulator::tap(QPointF(160, 330)); }},
        {"a tap into another box", [](Window &, CaretTestScreen &screen) { TouchSimulator::tap(screen.below); }},
        {"Tab to the next box", [](Window &, CaretTestScreen &) { testsupport::pressKey(Qt::Key_Tab); }},
        {"the box resigning", [](Window &, CaretTestScreen &screen) {
             // `box` is held as a View, so dynamic_cast is needed to cross over to its TextInput
             // side.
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
            // Qt gives the keyboard focus only to widgets of the active window, so typing has to
            // wait for this.
            ASSERT_TRUE(testsupport::waitFor([display] { return display->isActiveWindow(); }));
            auto *screen = new CaretTestScreen(kind);
            window->setRootViewController(screen);
            ASSERT_TRUE(testsupport::waitFor([&] { return screen->isAppeared(); }));
            caretTestSetText(screen->unedited, QStringLiteral("abc"));

            ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->box; }));
            ASSERT_EQ(Keyboard::shared().firstResponder(), screen->box);
            testsupport::pressKeys(QStringLiteral("abc"));
            ASSERT_EQ(caretTestText(screen->box), QStringLiteral("abc"));
            // A picture taken while something still moves could differ for reasons that have
            // nothing to do with the caret.
            ASSERT_TRUE(testsupport::waitFor([] { return Animation::runningCount() == 0; }));
            // grab() renders the widget itself and not its siblings, so the twin can be pictured
            // although the edited box lies over it.
            const QImage still = screen->unedited->grab().toImage();
            // Without this check the comparison after the editing would prove nothing: a caret
            // that never shows in a grab would pass it too.
            ASSERT_NE(screen->box->grab().toImage(), still) << "the caret of a box that is editing shows";

            e.end(*window, *screen);
            testsupport::spin();
            // Another box may well be the first responder now, as after the tap into `below`, so
            // the check is only that this one is not.
            EXPECT_NE(Keyboard::shared().firstResponder(), screen->box);
            // The return key must end the editing without leaving a line break in the text view,
            // and Tab without leaving a tab.
            EXPECT_EQ(caretTestText(screen->box), QStringLiteral("abc"));
            EXPECT_TRUE(screen->box->grab().toImage() == still);
            // The words of `how` become part of the name, for example
            // "caret-after-field-a-tap-beside-the-box".
            testsupport::screenshot(screen->box, QStringLiteral("caret-after-%1-%2")
                                                     .arg(kind == CaretBoxKind::SingleLine ? "field" : "view")
                                                     .arg(QString::fromUtf8(e.how).replace(QLatin1Char(' '), QLatin1Char('-'))));
            // Some ways leave another box editing, so the editing is ended while the window still
            // exists, and the next round starts once the keyboard has gone.
            window->endEditing();
            window.reset();
            testsupport::waitFor([] { return !Keyboard::shared().isVisible(); });
        }
    }
    QGuiApplication::styleHints()->setCursorFlashTime(flashTime);
}

// Arrows (with Shift a selection) stop at every character's edge and never inside one, also
// where Qt's own steps would split a flag after an emoji, and a press on an emoji's middle puts
// the caret at one of its edges.
TEST(TextCaret, ArrowsSelectionsAndPressesStopOnlyBetweenWholeCharacters)
{
    const QString texts[] = {
        QStringLiteral("😀🇨🇳x"),
        QStringLiteral("家👨‍👩‍👧‍👦🇨🇳1️⃣🇯🇵🇨🇳"),
        QStringLiteral("👍🏽🇯🇵🇨🇳🇺🇸#️⃣"),
    };
    for (const CaretBoxKind kind : {CaretBoxKind::SingleLine, CaretBoxKind::MultiLine}) {
        for (const QString &text : texts) {
            SCOPED_TRACE(std::string(kind == CaretBoxKind::SingleLine ? "text field, " : "text view, ") + text.toStdString());
            auto window = std::make_unique<Window>();
            window->makeKeyAndVisible();
            QWidget *display = Screen::main().display();
            ASSERT_TRUE(testsupport::waitFor([display] { return display->isActiveWindow(); }));
            View *box = caretTestBox(kind);
            window->addSubview(box);
            testsupport::spin();
            caretTestSetText(box, text);
            ASSERT_TRUE(dynamic_cast<TextInput *>(box)->becomeFirstResponder());

            // The second text gives 0, 1, 12, 16, 19, 23, 27: the family alone takes 11 units,
            // four emoji of two units and three joiners.
            const QList<int> boundaries = caretTestBoundaries(text);
            const QList<int> backwards(boundaries.rbegin(), boundaries.rend());
            // Presses one key until the caret no longer moves and returns the places it stood at,
            // the starting one included. A caret stuck halfway also ends the walk, and the shorter
            // list then fails the comparison.
            const auto walk = [box](Qt::Key key, Qt::KeyboardModifiers modifiers, int anchor) {
                QList<int> stops{caretTestCaret(box).first};
                // The bound only keeps a caret that never settles from looping forever; the
                // longest text has six characters and needs seven presses, the last of which moves
                // nothing.
                for (int step = 0; step < 40; ++step) {
                    testsupport::pressKey(key, modifiers);
                    const auto [position, other] = caretTestCaret(box);
                    // With Shift the far end must stay where the selection began; without it the
                    // two ends must be equal, so that no selection is left behind.
                    EXPECT_EQ(other, modifiers != Qt::NoModifier ? anchor : position);
                    if (position == stops.back())
                        break;
                    stops.append(position);
                }
                return stops;
            };
            // The walks are chained: the first ends at the text's end, where the Left walk begins,
            // and that one ends at 0, the anchor of the first Shift walk.
            testsupport::pressKey(Qt::Key_Home);
            EXPECT_EQ(walk(Qt::Key_Right, Qt::NoModifier, 0), boundaries);
            EXPECT_EQ(walk(Qt::Key_Left, Qt::NoModifier, 0), backwards);
            EXPECT_EQ(walk(Qt::Key_Right, Qt::ShiftModifier, 0), boundaries);
            // End drops the selection and puts the caret behind the last unit, which becomes the
            // anchor of the walk back.
            testsupport::pressKey(Qt::Key_End);
            EXPECT_EQ(walk(Qt::Key_Left, Qt::ShiftModifier, int(text.size())), backwards);

            for (const EmojiText::Range &emoji : EmojiText::clusters(text)) {
                // Clears what the walk or the press before left selected, so that measuring the
                // caret points starts from a plain caret.
                testsupport::pressKey(Qt::Key_End);
                // Halfway between the carets before and after the emoji: with edges at x 20 and 40
                // the press lands at 30.
                const QPointF middle =
                    (caretTestCaretPoint(box, emoji.start) + caretTestCaretPoint(box, emoji.start + emoji.length)) / 2;
                QTest::mouseClick(caretTestPressTarget(box), Qt::LeftButton, {}, middle.toPoint());
                const auto [position, other] = caretTestCaret(box);
                EXPECT_TRUE(boundaries.contains(position))
                    << "pressed at the middle of " << text.mid(emoji.start, emoji.length).toStdString() << ": " << position;
                EXPECT_EQ(other, position);
            }
            window->endEditing();
            window.reset();
            testsupport::waitFor([] { return !Keyboard::shared().isVisible(); });
        }
    }
}
