// Every way text enters a box cuts it at whole characters: the box keeps what it is given, and a
// one-line box that cannot hold it all keeps whole characters up to its length limit, never the
// half of an emoji or a family without its last members, whichever way the text came.
#include "QtPrinters.h"

#include "support/PastedText.h"
#include "support/PrivateDisplay.h"
#include "support/WindowTest.h"

#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace platform;
using namespace std::chrono_literals;

namespace {

// The boxes as the screens make them: a one-line box with a frame of its own, an icon on its
// left or a clear button, or none; a secret one; a text view.
struct EnteringBox {
    const char *name;
    std::function<View *()> make;
};

TextField *enteringField(TextField::BorderStyle border, TextField::ViewMode clear, bool secure = false)
{
    auto *field = new TextField(QRectF(10, 60, 300, 37));
    field->setBorderStyle(border);
    field->setClearButtonMode(clear);
    field->setSecureTextEntry(secure);
    return field;
}

const EnteringBox kEnteringBoxes[] = {
    {"plain one-line box", [] { return enteringField(TextField::BorderStyle::None, TextField::ViewMode::Never); }},
    {"search box", [] { return enteringField(TextField::BorderStyle::RoundedRect, TextField::ViewMode::Always); }},
    {"name box", [] { return enteringField(TextField::BorderStyle::RoundedRect, TextField::ViewMode::WhileEditing); }},
    {"account box",
     [] {
         TextField *field = enteringField(TextField::BorderStyle::Line, TextField::ViewMode::WhileEditing);
         field->setKeyboardType(TextInput::KeyboardType::Ascii);
         field->setLeftView(new View(QRectF(0, 0, 30, 30)));
         return field;
     }},
    {"password box", [] { return enteringField(TextField::BorderStyle::None, TextField::ViewMode::Never, true); }},
    {"text view", [] { return new TextView(QRectF(10, 60, 300, 120)); }},
};

QWidget *enteringEditor(View *box)
{
    if (auto *field = qobject_cast<TextField *>(box))
        return field->editor();
    return static_cast<TextView *>(box)->editor();
}

// Where the pointer's events of the box land: a text view's go to its viewport.
QWidget *enteringPointerTarget(View *box)
{
    if (auto *view = qobject_cast<TextView *>(box))
        return view->editor()->viewport();
    return enteringEditor(box);
}

// A way text enters an empty box that has the keyboard; false where this display has no such way.
struct EnteringWay {
    const char *name;
    std::function<bool(View *box, const QString &text)> enter;
};

bool enteringByMenu(View *box, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QWidget *target = enteringPointerTarget(box);
    const QPoint at = target->rect().center();
    QContextMenuEvent ask(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QCoreApplication::sendEvent(target, &ask);
    QMenu *menu = nullptr;
    EXPECT_TRUE(testsupport::waitFor([&menu] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu != nullptr;
    })) << "no menu";
    if (!menu)
        return true;
    // A line edit's actions have no names.
    QAction *paste = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste") || action->text().startsWith(QLatin1String("&Paste")))
            paste = action;
    }
    EXPECT_TRUE(paste && paste->isEnabled()) << "no paste in the menu";
    if (paste && paste->isEnabled())
        paste->trigger();
    menu->close();
    testsupport::spin();
    return true;
}

bool enteringByDrop(View *box, const QString &text)
{
    QWidget *target = enteringPointerTarget(box);
    const QPointF at = target->rect().center();
    QMimeData dragged;
    dragged.setText(text);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return true;
}

const EnteringWay kEnteringWays[] = {
    {"a key",
     [](View *box, const QString &text) {
         // A key may bring more than one character (a keyboard of emoji, a typing tool).
         QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
         QCoreApplication::sendEvent(enteringEditor(box), &press);
         QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
         QCoreApplication::sendEvent(enteringEditor(box), &release);
         return true;
     }},
    {"ctrl+v",
     [](View *box, const QString &text) {
         QGuiApplication::clipboard()->setText(text);
         QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
         QCoreApplication::sendEvent(enteringEditor(box), &paste);
         return true;
     }},
    {"the middle button",
     [](View *box, const QString &text) {
         QClipboard *clipboard = QGuiApplication::clipboard();
         if (!clipboard->supportsSelection())
             return false;
         clipboard->setText(text, QClipboard::Selection);
         QWidget *target = enteringPointerTarget(box);
         QTest::mouseClick(target, Qt::MiddleButton, {}, target->rect().center());
         return true;
     }},
    {"the menu's paste", enteringByMenu},
    {"a drop", enteringByDrop},
    {"an input method's commit",
     [](View *box, const QString &text) {
         dynamic_cast<TextInput *>(box)->insertText(text);
         return true;
     }},
    {"set by the app",
     [](View *box, const QString &text) {
         if (auto *field = qobject_cast<TextField *>(box))
             field->setText(text);
         else
             static_cast<TextView *>(box)->setText(text);
         return true;
     }},
};

// Longer than a one-line box's limit, which falls inside an emoji for the first and inside a
// family (after a joiner) for the second.
const testsupport::PastedKind kEnteringTexts[] = {
    {"emoji", QStringLiteral("😀"), 20000},
    {"families", QStringLiteral("👨‍👩‍👧‍👦"), 3000},
};

class TextEntering : public testsupport::WindowTest {
protected:
    std::unique_ptr<View> editing(const EnteringBox &kind)
    {
        std::unique_ptr<View> box(kind.make());
        window->addSubview(box.get());
        testsupport::spin();
        EXPECT_TRUE(dynamic_cast<TextInput *>(box.get())->becomeFirstResponder());
        return box;
    }
};

TEST_F(TextEntering, EveryWayIntoEveryBoxCutsAtWholeCharacters)
{
    for (const EnteringBox &kind : kEnteringBoxes) {
        for (const EnteringWay &way : kEnteringWays) {
            for (const testsupport::PastedKind &text : kEnteringTexts) {
                SCOPED_TRACE(std::string(kind.name) + ", " + way.name + ", " + text.name);
                const std::unique_ptr<View> box = editing(kind);
                if (!way.enter(box.get(), text.text(text.count))) {
                    SUCCEED() << way.name << " is not a way in on this display";
                    continue;
                }
                testsupport::spin();
                const QString kept = text.kept(text.count, testsupport::editorLimit(box.get()));
                const QString shown = testsupport::editorText(box.get());
                EXPECT_TRUE(shown == kept) << "kept " << shown.size() << " units, not " << kept.size() << "; ends in U+"
                                           << QString::number(shown.isEmpty() ? 0 : shown.back().unicode(), 16).toStdString();
            }
        }
    }
}

// The middle button pastes the X primary selection, which only a real display has: the table
// runs again on a private X display.
TEST(TextEnteringOnADisplay, EveryWayIntoEveryBoxCutsAtWholeCharactersWithTheMiddleButton)
{
    if (qgetenv("QT_QPA_PLATFORM") == "xcb")
        GTEST_SKIP() << "already on a display: the table above runs there";
    testsupport::PrivateDisplay display;
    ASSERT_TRUE(display.error().isEmpty()) << display.error().toStdString();
    const testsupport::ChildTestRun run =
        testsupport::runOwnTest(QStringLiteral("TextEntering.EveryWayIntoEveryBoxCutsAtWholeCharacters"),
                                display.environment(), 300s);
    ASSERT_TRUE(run.finished) << run.output.right(6000).toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.right(6000).toStdString();
    EXPECT_TRUE(run.passedOne()) << run.output.right(6000).toStdString();
}

} // namespace
