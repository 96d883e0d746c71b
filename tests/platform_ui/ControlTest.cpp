/*
 * Drives buttons, switches, page controls and text inputs through simulated touches and typing,
 * then checks the events they send and the state they end in. The fixture gives each test its own
 * key window, while the keyboard and its first responder are shared by the whole process, so
 * editing has to end before a test or a table row is over. Delegate questions are plain function
 * members that a test sets to record the call and give an answer, and control events are collected
 * through addTarget(). Several tests walk a table of cases on the same views or on a fresh view
 * for each row.
 */
#include "QtPrinters.h"

#include "support/TestSupport.h"
#include "support/StillTap.h"

#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>

using namespace platform;

namespace {

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<Window>();
        window->setBackgroundColor(Qt::white);
        window->makeKeyAndVisible();
    }
    // Editing ends while the window and its views still exist. Only then is the window destroyed,
    // and the wait lets the shared keyboard go away so that it does not stay up into the next
    // test.
    void TearDown() override
    {
        window->endEditing();
        window.reset();
        testsupport::waitFor([] { return !Keyboard::shared().isVisible(); });
        testsupport::spin();
    }
    // Returns the view with its own type, so a test can create, attach and keep a control in one
    // expression.
    template <typename T>
    T *add(T *view)
    {
        window->addSubview(view);
        return view;
    }
    std::unique_ptr<Window> window;
};

} // namespace

TEST_F(ControlTest, ButtonShowsPerStateAppearanceFallingBackToNormal)
{
    auto *button = add(new Button(QRectF(10, 100, 120, 44)));
    button->setTitle(QStringLiteral("登录"));
    button->setTitle(QStringLiteral("已选"), Control::Selected);
    button->setTitleColor(Qt::red, Control::Highlighted);
    struct Case {
        bool selected, highlighted, enabled;
        QString title;
        QColor color;
    };
    // A state without its own value uses the normal one: nothing is set for disabled, so it shows
    // the normal title in white, the colour in use when none is set. Selected and highlighted
    // together still give the selected title, but not the red, which was set for highlighted
    // alone.
    const Case cases[] = {
        {false, false, true, "登录", Qt::white},
        {false, true, true, "登录", Qt::red},
        {true, false, true, "已选", Qt::white},
        {true, true, true, "已选", Qt::white},
        {false, false, false, "登录", Qt::white},
    };
    for (const Case &c : cases) {
        // All three flags are set for each row, so nothing carries over from the row before.
        button->setSelected(c.selected);
        button->setHighlighted(c.highlighted);
        button->setEnabled(c.enabled);
        EXPECT_EQ(button->currentTitle(), c.title) << c.selected << c.highlighted << c.enabled;
        EXPECT_EQ(button->titleColor(button->controlState()), c.color) << c.selected << c.highlighted << c.enabled;
    }
}

TEST_F(ControlTest, ButtonSendsTouchUpInsideOnlyForAPressReleasedOnIt)
{
    auto *button = add(new Button(QRectF(10, 100, 120, 44)));
    button->setTitle(QStringLiteral("确定"));
    QStringList events;
    button->addTarget(Control::Event::TouchDown, [&](Control *) { events << "down"; });
    button->addTarget(Control::Event::TouchUpInside, [&](Control *) { events << "inside"; });
    button->addTarget(Control::Event::TouchUpOutside, [&](Control *) { events << "outside"; });

    EXPECT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("确定")));
    EXPECT_EQ(events, (QStringList{"down", "inside"}));
    events.clear();
    // The press lands in the middle of the button, whose bottom edge is at 144, and the release
    // far below it. The control that took the press still hears the release, but as an outside
    // one.
    TouchSimulator::drag(QPointF(70, 122), QPointF(70, 400));
    EXPECT_EQ(events, (QStringList{"down", "outside"}));
    events.clear();
    button->setEnabled(false);
    // A disabled button sends nothing, not even the event for the press.
    TouchSimulator::tap(QPointF(70, 122));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(ControlTest, ATapOnAButtonDoesNotReachATapRecogniserAboveIt)
{
    auto *panel = add(new View(QRectF(0, 0, 320, 568)));
    int panelTaps = 0;
    panel->addGestureRecognizer(new TapGestureRecognizer([&](GestureRecognizer *) { ++panelTaps; }));
    auto *button = new Button(QRectF(10, 100, 120, 44));
    button->setTitle(QStringLiteral("按钮"));
    int buttonTaps = 0;
    button->addTarget(Control::Event::TouchUpInside, [&](Control *) { ++buttonTaps; });
    panel->addSubview(button);

    TouchSimulator::tapButton(QStringLiteral("按钮"));
    // This point is on the panel but off the button, which proves the recogniser does work. Had
    // the button's own tap reached it too, the panel would have counted 2.
    TouchSimulator::tap(QPointF(200, 400));
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(panelTaps, 1);
}

// A screen's tap-to-close-the-keyboard recogniser: a tap into an editable text box keeps
// that box editing (the box starts on the press, the recogniser would end it on the release),
// a tap into a read-only box or beside the boxes closes the keyboard.
TEST_F(ControlTest, ATapIntoAnEditableTextBoxIsNotTakenByAnEndEditingRecogniserAboveIt)
{
    auto *panel = add(new View(QRectF(0, 0, 320, 568)));
    panel->addGestureRecognizer(new TapGestureRecognizer([panel](GestureRecognizer *) { panel->endEditing(); }));
    auto *note = new TextView(QRectF(10, 100, 300, 80));
    panel->addSubview(note);
    auto *field = new TextField(QRectF(10, 200, 300, 30));
    panel->addSubview(field);
    auto *shown = new TextView(QRectF(10, 250, 300, 80));
    shown->setEditable(false);
    panel->addSubview(shown);

    struct Case {
        const char *name;
        QPointF where;
        View *editing;
    };
    // The boxes span 100 to 180, 200 to 230 and 250 to 330 in height, so 450 is clear of them all.
    // A null view means that no one may be editing afterwards.
    const Case cases[] = {
        {"multi-line box", QPointF(160, 140), note},
        {"beside the boxes", QPointF(160, 450), nullptr},
        {"one-line field", QPointF(160, 215), field},
        {"read-only box", QPointF(160, 290), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts with the multi-line box editing, so the null rows have a keyboard to
        // close and the one-line row has to take the editing over. When that box is itself the
        // expected one, editing is ended first; otherwise the row would pass without the tap doing
        // anything.
        note->becomeFirstResponder();
        if (c.editing == note)
            panel->endEditing();
        // Press and release are sent apart because the two sides act at different moments: the box
        // on the press, the recogniser on the release.
        TouchSimulator::press(c.where);
        TouchSimulator::release(c.where, 60);
        testsupport::spin();
        EXPECT_EQ(Keyboard::shared().firstResponder(), c.editing);
    }
    // What is typed lands in the box tapped into.
    TouchSimulator::tap(QPointF(160, 140));
    // The text goes to whoever is first responder, not to the box by name, so this also shows that
    // the tap gave the right box the keyboard.
    testsupport::typeText(Keyboard::shared().firstResponder(), QStringLiteral("今天很开心"));
    EXPECT_EQ(note->text(), QStringLiteral("今天很开心"));
}

TEST_F(ControlTest, SwitchAndPageControlChangeValueWhenTapped)
{
    auto *toggle = add(new Switch(QPointF(20, 100)));
    int switchChanges = 0;
    toggle->addTarget(Control::Event::ValueChanged, [&](Control *) { ++switchChanges; });
    TouchSimulator::tap(toggle);
    EXPECT_TRUE(toggle->isOn());
    TouchSimulator::tap(toggle);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(switchChanges, 2);
    toggle->setOn(true);
    EXPECT_EQ(switchChanges, 2) << "setting in code sends nothing";

    auto *pages = add(new PageControl(QRectF(0, 300, 320, 30)));
    pages->setNumberOfPages(3);
    QList<int> seen;
    pages->addTarget(Control::Event::ValueChanged, [&](Control *c) { seen << static_cast<PageControl *>(c)->currentPage(); });
    // A tap near the right end goes one page forward and one near the left end goes one back. From
    // page 0 the taps give 1, then 2, then no event as page 2 is the last, then 1.
    TouchSimulator::tap(QPointF(300, 315));
    TouchSimulator::tap(QPointF(300, 315));
    TouchSimulator::tap(QPointF(300, 315));
    TouchSimulator::tap(QPointF(10, 315));
    EXPECT_EQ(seen, (QList<int>{1, 2, 1})) << "the last page goes no further";

    pages->setHidesForSinglePage(true);
    pages->setNumberOfPages(1);
    EXPECT_TRUE(pages->hidden());
}

TEST_F(ControlTest, TextFieldTakesChineseTypingAndAsksBeforeEachChange)
{
    auto *field = add(new TextField(QRectF(20, 100, 280, 40)));
    field->setPlaceholder(QStringLiteral("请输入手机号"));
    field->setBorderStyle(TextField::BorderStyle::RoundedRect);
    QStringList asked;
    // Each question is recorded before it is answered, so refused changes are in the list as well.
    // The position and length describe the text to be replaced, and a length of 0 is a plain
    // insertion.
    field->shouldChangeCharacters = [&](TextField *, int position, int length, const QString &replacement) {
        asked << QStringLiteral("%1,%2,%3").arg(position).arg(length).arg(replacement);
        return replacement != QStringLiteral("坏");
    };
    int changes = 0;
    field->addTarget(Control::Event::EditingChanged, [&](Control *) { ++changes; });

    TouchSimulator::tap(field);
    EXPECT_TRUE(field->isFirstResponder());
    testsupport::typeText(field, QStringLiteral("你好"));
    testsupport::typeText(field, QStringLiteral("坏"));
    EXPECT_EQ(field->text(), QStringLiteral("你好"));
    // Two characters typed together are one question at position 0; the refused one is asked at
    // position 2, after them.
    EXPECT_EQ(asked, (QStringList{"0,0,你好", "2,0,坏"}));
    // Only the accepted change sends the event.
    EXPECT_EQ(changes, 1);

    // Secure entry changes how the editor shows the text, not what text() returns.
    field->setSecureTextEntry(true);
    EXPECT_EQ(field->editor()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->text(), QStringLiteral("你好"));
}

TEST_F(ControlTest, ReturnKeyAsksTheFieldAndTheFieldDecidesWhetherEditingEnds)
{
    auto *field = add(new TextField(QRectF(20, 100, 280, 40)));
    field->setReturnKeyType(TextInput::ReturnKey::Done);
    bool allowReturn = false;
    int exits = 0;
    // The handler ends the editing itself when it agrees; its answer decides whether the exit
    // event is sent.
    field->shouldReturn = [&](TextField *f) {
        if (allowReturn)
            f->resignFirstResponder();
        return allowReturn;
    };
    field->addTarget(Control::Event::EditingDidEndOnExit, [&](Control *) { ++exits; });
    ASSERT_TRUE(field->becomeFirstResponder());
    // With the answer no, the key has no effect: no exit event, and the field goes on editing.
    Keyboard::shared().pressReturn();
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(field->isFirstResponder());
    allowReturn = true;
    Keyboard::shared().pressReturn();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(field->isFirstResponder());
}

// The clear button shows by its mode, never over an empty field, and the text stops short of it.
TEST_F(ControlTest, ClearButtonShowsByModeEditingAndTextAndTheTextStopsShortOfIt)
{
    using Mode = TextField::ViewMode;
    // All sixteen combinations of four modes, editing or not, and text or not. Each mode's rows
    // without text expect no button, even under Always.
    const struct {
        Mode mode;
        bool editing;
        bool text;
        bool shown;
    } cases[] = {
        {Mode::Never, false, false, false},        {Mode::Never, false, true, false},
        {Mode::Never, true, false, false},         {Mode::Never, true, true, false},
        {Mode::WhileEditing, false, false, false}, {Mode::WhileEditing, false, true, false},
        {Mode::WhileEditing, true, false, false},  {Mode::WhileEditing, true, true, true},
        {Mode::UnlessEditing, false, false, false}, {Mode::UnlessEditing, false, true, true},
        {Mode::UnlessEditing, true, false, false},  {Mode::UnlessEditing, true, true, false},
        {Mode::Always, false, false, false},       {Mode::Always, false, true, true},
        {Mode::Always, true, false, false},        {Mode::Always, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << (c.editing ? " editing" : " idle") << (c.text ? " with text" : " empty"));
        // Each row gets a fresh field in the same place, so it has to be deleted at the end of the
        // row or the fields would pile up.
        auto *field = add(new TextField(QRectF(20, 100, 280, 40)));
        field->setBorderStyle(TextField::BorderStyle::RoundedRect);
        field->setClearButtonMode(c.mode);
        field->setText(c.text ? QStringLiteral("王小明老师的名字很长很长很长很长很长很长") : QString());
        if (c.editing) {
            ASSERT_TRUE(field->becomeFirstResponder());
        }
        EXPECT_EQ(field->clearButton()->isVisibleOnScreen(), c.shown);
        // QRect::right() is the last pixel inside the rectangle, one less than the true edge,
        // hence the + 1 below. The button's frame gives its edge directly.
        const QRect editor = field->editor()->geometry();
        if (c.shown) {
            EXPECT_LE(editor.right() + 1, field->clearButton()->frame().left());
            // The button reaches the field's right edge to within 1: at a width of 280 its right
            // side is at 279 or beyond.
            EXPECT_GE(field->clearButton()->frame().right(), field->width() - 1);
        } else {
            EXPECT_GE(editor.right() + 1, field->width() - 7); // the text takes the whole field
        }
        if (c.shown)
            testsupport::screenshot(window.get(), QStringLiteral("text-field-clear-%1-%2").arg(int(c.mode)).arg(c.editing ? "editing" : "idle"));
        // Editing ends before the field is deleted, so the next row starts with no field holding
        // the keyboard.
        window->endEditing();
        delete field;
    }

    // Typing and deleting show and hide it as the field fills and empties; ending the edit hides it.
    auto *field = add(new TextField(QRectF(20, 100, 280, 40)));
    field->setClearButtonMode(TextField::ViewMode::WhileEditing);
    TouchSimulator::tap(field);
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_FALSE(field->clearButton()->isVisibleOnScreen());
    testsupport::typeText(field, QStringLiteral("王"));
    EXPECT_TRUE(field->clearButton()->isVisibleOnScreen());
    // The field holds one character, so a single deletion empties it and the button has to go
    // while editing continues.
    field->deleteBackward();
    EXPECT_FALSE(field->clearButton()->isVisibleOnScreen());
    testsupport::typeText(field, QStringLiteral("李"));
    EXPECT_TRUE(field->clearButton()->isVisibleOnScreen());
    ASSERT_TRUE(field->resignFirstResponder());
    EXPECT_FALSE(field->clearButton()->isVisibleOnScreen());
}

// A tap on the clear button asks the delegate: yes empties the field as an edit and leaves it
// editing, whether it was editing before or not; no leaves text and editing as they were.
TEST_F(ControlTest, ATapOnTheClearButtonEmptiesTheFieldOnlyWhenTheDelegateSaysYes)
{
    // Each mode is chosen so that the button is showing before the tap: WhileEditing needs the
    // field to be editing, UnlessEditing needs it idle, and Always needs only the text set below.
    const struct {
        const char *name;
        TextField::ViewMode mode;
        bool editing;
        bool answer;
    } cases[] = {
        {"yes while editing", TextField::ViewMode::WhileEditing, true, true},
        {"yes while idle", TextField::ViewMode::UnlessEditing, false, true},
        {"no while editing", TextField::ViewMode::Always, true, false},
        {"no while idle", TextField::ViewMode::Always, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *field = add(new TextField(QRectF(20, 100, 280, 40)));
        field->setBorderStyle(TextField::BorderStyle::RoundedRect);
        field->setClearButtonMode(c.mode);
        field->setText(QStringLiteral("王小明"));
        int asked = 0;
        field->shouldClear = [&](TextField *) {
            ++asked;
            return c.answer;
        };
        int changes = 0;
        field->addTarget(Control::Event::EditingChanged, [&](Control *) { ++changes; });
        if (c.editing) {
            ASSERT_TRUE(field->becomeFirstResponder());
        }
        // The tap goes to the clear button itself, and the field's own question must follow from
        // it exactly once.
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return field->clearButton(); }));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(field->text(), c.answer ? QString() : QStringLiteral("王小明"));
        // Clearing counts as an edit, so a yes sends one change event; a refusal sends none.
        EXPECT_EQ(changes, c.answer ? 1 : 0);
        // A yes leaves the field editing even if it was idle before. A no changes nothing, so the
        // field is editing only if it already was.
        EXPECT_EQ(field->isFirstResponder(), c.answer || c.editing);
        // After a yes the field is empty, which hides the button in each mode. After a no the text
        // is still there and the mode is Always, so it stays.
        EXPECT_EQ(field->clearButton()->isVisibleOnScreen(), !c.answer);
        if (c.answer) {
            // The caret stays in the emptied field: typing goes on there.
            testsupport::typeText(field, QStringLiteral("李"));
            EXPECT_EQ(field->text(), QStringLiteral("李"));
        }
        window->endEditing();
        delete field;
    }
}

TEST_F(ControlTest, TextViewTypesLinesAndRefusesChangesItsDelegateRefuses)
{
    auto *text = add(new TextView(QRectF(20, 100, 280, 120)));
    text->setPlaceholder(QStringLiteral("说点什么吧"));
    text->shouldChangeText = [](TextView *v, int, int, const QString &replacement) {
        return v->text().size() + replacement.size() <= 6 + replacement.size() && replacement != QStringLiteral("!");
    };
    int changes = 0;
    text->didChange = [&](TextView *) { ++changes; };
    TouchSimulator::tap(text);
    EXPECT_TRUE(text->isFirstResponder());
    testsupport::typeText(text, QStringLiteral("今天"));
    // In a multi-line box the return key types a line break, which is a change like any other and
    // not the end of editing.
    Keyboard::shared().pressReturn();
    testsupport::typeText(text, QStringLiteral("晴"));
    testsupport::typeText(text, QStringLiteral("!"));
    EXPECT_EQ(text->text(), QStringLiteral("今天\n晴"));
    // The three are the first word, the line break and the last character. The refused "!" is not
    // reported as a change.
    EXPECT_EQ(changes, 3);
    text->setEditable(false);
    // Editing is given up first, so the refusal below is about starting again in a read-only box
    // and not about a box that is still editing.
    text->resignFirstResponder();
    EXPECT_FALSE(text->becomeFirstResponder());
}

TEST_F(ControlTest, PlaceholderAndTextColourReachTheEditorOfEitherInput)
{
    auto *field = add(new TextField(QRectF(20, 100, 280, 40)));
    auto *text = add(new TextView(QRectF(20, 160, 280, 120)));
    // Both inputs are handled through their common base, each paired with the Qt widget it types
    // into, so the same calls are checked on either kind.
    const QList<std::pair<TextInput *, QWidget *>> inputs = {{field, field->editor()}, {text, text->editor()}};
    for (const auto &[input, editor] : inputs) {
        input->setPlaceholder(QStringLiteral("请输入手机号"));
        input->setTextColor(QColor(200, 30, 30));
        EXPECT_EQ(input->placeholder(), QStringLiteral("请输入手机号")) << editor->metaObject()->className();
        // The colour is read from the Qt widget's own palette, which shows that it got past the
        // wrapper to what is drawn.
        EXPECT_EQ(editor->palette().color(QPalette::Text), QColor(200, 30, 30));
    }
    // A plain QWidget has no placeholder, so this check needs the editors' own types and stands
    // outside the loop.
    EXPECT_EQ(field->editor()->placeholderText(), QStringLiteral("请输入手机号"));
    EXPECT_EQ(text->editor()->placeholderText(), QStringLiteral("请输入手机号"));
}
