// What is typed looks as it will be read: each editor sets an emoji while it is typed as the
// labels draw it once sent or saved (a keycap one picture, not a digit beside an empty
// keycap).
#include "QtPrinters.h"

#include "support/EmojiEditing.h"
#include "support/EmojiPixels.h"
#include "support/WindowTest.h"

#include "platform/ui/EmojiText.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct EmojiEditorKind {
    const char *name;
    std::function<View *()> make;
};

const EmojiEditorKind kEmojiEditors[] = {
    {"text view", [] { return new TextView(QRectF(20, 100, 280, 120)); }},
    {"text field", [] { return new TextField(QRectF(20, 100, 280, 40)); }},
    // As the name box of the account screens has it.
    {"rounded field with a clear button",
     [] {
         auto *field = new TextField(QRectF(10, 100, 300, 37));
         field->setBorderStyle(TextField::BorderStyle::RoundedRect);
         field->setBackgroundColor(Qt::white);
         field->setTextAlignment(Qt::AlignLeft);
         field->setClearButtonMode(TextField::ViewMode::WhileEditing);
         return field;
     }},
};

QString emojiEditingText(View *box)
{
    if (auto *field = qobject_cast<TextField *>(box))
        return field->text();
    return static_cast<TextView *>(box)->text();
}

void emojiEditingSetText(View *box, const QString &text)
{
    if (auto *field = qobject_cast<TextField *>(box))
        field->setText(text);
    else
        static_cast<TextView *>(box)->setText(text);
}

// Where a line edit puts each emoji: its layout shows nothing but its caret.
struct EmojiPlaced {
    QString cluster;
    qreal left;
    qreal right;
};

QList<EmojiPlaced> emojiPlacedInField(QLineEdit *edit)
{
    const QString text = edit->text();
    const auto caretX = [edit](int at) {
        edit->setCursorPosition(at);
        // The editor's caret rectangle reaches a few points either side of the caret.
        return edit->inputMethodQuery(Qt::ImCursorRectangle).toRectF().center().x();
    };
    QList<EmojiPlaced> placed;
    for (const EmojiText::Range &emoji : EmojiText::clusters(text))
        placed.append({text.mid(emoji.start, emoji.length), caretX(emoji.start), caretX(emoji.start + emoji.length)});
    // The caret (drawn in the text colour) stands off every emoji's inside.
    edit->setCursorPosition(int(text.size()));
    return placed;
}

// Each emoji takes in the field the advance the labels give it, and its pixels are its own
// whatever the text colour (an outline or a digit takes the pen's).
::testing::AssertionResult emojiFieldDrawsAsLabels(TextField *field, const QList<EmojiPlaced> &placed)
{
    QLineEdit *edit = field->editor();
    constexpr qreal kScale = 2;
    for (const EmojiPlaced &p : placed) {
        const qreal advance = EmojiText::metrics(p.cluster, field->font()).advance;
        // Carets stand on whole points.
        if (qAbs(p.right - p.left - advance) > 1) {
            return ::testing::AssertionFailure() << p.cluster.toStdString() << " takes " << p.right - p.left
                                                 << " points, in the labels " << advance;
        }
        const QRectF area(p.left + 1, 0, p.right - p.left - 2, edit->height());
        const bool colour = testsupport::drawnInItsOwnColours([&](const QColor &textColour) {
            field->setTextColor(textColour);
            return Screenshot::grab(edit, kScale).copy(QRectF(area.topLeft() * kScale, area.size() * kScale).toRect());
        });
        field->setTextColor(Qt::black);
        if (!colour)
            return ::testing::AssertionFailure() << p.cluster.toStdString() << " is not drawn in its own colours";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult emojiDrawnAsLabels(View *box)
{
    QCoreApplication::processEvents();
    if (auto *field = qobject_cast<TextField *>(box))
        return emojiFieldDrawsAsLabels(field, emojiPlacedInField(field->editor()));
    return testsupport::emojiSetAsLabels(static_cast<TextView *>(box)->editor());
}

class EmojiEditing : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        QWidget *display = Screen::main().display();
        ASSERT_TRUE(testsupport::waitFor([display] { return display->isActiveWindow(); }));
    }

    View *editing(const EmojiEditorKind &kind)
    {
        View *box = kind.make();
        window->addSubview(box);
        testsupport::spin();
        EXPECT_TRUE(dynamic_cast<TextInput *>(box)->becomeFirstResponder());
        return box;
    }
};

} // namespace

// Typed a character at a time, with a word being composed after them and then typed, with a
// letter typed before them (each emoji moves on), and set as a saved text is set for editing
// or shown in a box that takes no typing.
TEST_F(EmojiEditing, EachEmojiIsSetAsTheLabelsDrawItWhileItIsTyped)
{
    for (const EmojiEditorKind &kind : kEmojiEditors) {
        int shot = 0;
        for (const QString &text : testsupport::typedEmojiTexts()) {
            SCOPED_TRACE(std::string(kind.name) + " " + text.toStdString());
            View *box = editing(kind);
            auto *input = dynamic_cast<TextInput *>(box);
            QString typed;
            for (const QString &piece : testsupport::typedClusters(text)) {
                input->insertText(piece);
                typed += piece;
                EXPECT_EQ(emojiEditingText(box), typed);
                EXPECT_TRUE(emojiDrawnAsLabels(box)) << "typed " << typed.toStdString();
            }
            const QString name = QString::fromUtf8(kind.name).replace(QLatin1Char(' '), QLatin1Char('-'));
            testsupport::screenshot(box, QStringLiteral("emoji-editing-%1-%2").arg(name).arg(++shot));

            // A word composed after them: a caret query would end the composing, so the field's
            // emoji are looked at where they stood.
            auto *field = qobject_cast<TextField *>(box);
            const QList<EmojiPlaced> placed = field ? emojiPlacedInField(field->editor()) : QList<EmojiPlaced>();
            QInputMethodEvent composing(QStringLiteral("ni"), {});
            QCoreApplication::sendEvent(QApplication::focusWidget(), &composing);
            QCoreApplication::processEvents();
            EXPECT_EQ(emojiEditingText(box), text);
            EXPECT_TRUE(field ? emojiFieldDrawsAsLabels(field, placed)
                              : testsupport::emojiSetAsLabels(static_cast<TextView *>(box)->editor()))
                << "while a word is composed after them";
            testsupport::typeText(QApplication::focusWidget(), QStringLiteral("你"));
            EXPECT_EQ(emojiEditingText(box), text + QStringLiteral("你"));
            EXPECT_TRUE(emojiDrawnAsLabels(box)) << "with a word typed after them";

            testsupport::pressKey(Qt::Key_Home);
            testsupport::pressKeys(QStringLiteral("a"));
            EXPECT_EQ(emojiEditingText(box), QStringLiteral("a") + text + QStringLiteral("你"));
            EXPECT_TRUE(emojiDrawnAsLabels(box)) << "with a letter typed before them";

            emojiEditingSetText(box, text);
            EXPECT_EQ(emojiEditingText(box), text);
            EXPECT_TRUE(emojiDrawnAsLabels(box)) << "set";
            if (field) {
                field->resignFirstResponder();
                field->setEnabled(false);
                field->setText(QString());
                field->setText(text);
                EXPECT_TRUE(emojiDrawnAsLabels(box)) << "set in a box that takes no typing";
            }
            window->endEditing();
            delete box;
        }
    }
}
