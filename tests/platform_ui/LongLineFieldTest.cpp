// A one-line box holding a line far longer than it shows gives its editor only the stretch
// around the caret; whatever a person does with the keys, the box answers as an editor holding
// the whole line does: the same text, the same caret, the same selection and copy, the same
// steps back and forward.
#include "QtPrinters.h"

#include "support/WindowTest.h"

#include "platform/ui/TextField.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QList>
#include <QTest>

#include <string>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// One row of the table below: `keys` go one after another to both the field's editor and a plain
// QLineEdit, and `name` is the trace printed when the two differ.
struct LongLineCase {
    const char *name;
    QList<QKeyCombination> keys;
};

QList<QKeyCombination> longLineRepeated(QKeyCombination key, int times)
{
    return QList<QKeyCombination>(times, key);
}

// A modifier or-ed with a Qt::Key gives a QKeyCombination, which is what the key lists hold.
constexpr auto kLongLineCtrl = Qt::ControlModifier;
constexpr auto kLongLineShift = Qt::ShiftModifier;

// Every row starts from the caret setText leaves at the end of the line, so rows that work at the
// start press Home first. Seven hundred steps left and 260 right end 440 steps before the end.
const LongLineCase kLongLineCases[] = {
    {"home", {Qt::Key_Home}},
    {"home, then end", {Qt::Key_Home, Qt::Key_End}},
    {"forty steps back", longLineRepeated(Qt::Key_Left, 40)},
    {"far back and part of the way again",
     longLineRepeated(Qt::Key_Left, 700) + longLineRepeated(Qt::Key_Right, 260)},
    {"words back", longLineRepeated(kLongLineCtrl | Qt::Key_Left, 5)},
    {"words forward from the start", QList<QKeyCombination>{Qt::Key_Home} + longLineRepeated(kLongLineCtrl | Qt::Key_Right, 5)},
    {"selected to the start, copied", {kLongLineShift | Qt::Key_Home, kLongLineCtrl | Qt::Key_C}},
    {"all selected, copied", {kLongLineCtrl | Qt::Key_A, kLongLineCtrl | Qt::Key_C}},
    {"all cut from the start", {Qt::Key_Home, kLongLineShift | Qt::Key_End, kLongLineCtrl | Qt::Key_X}},
    {"words selected back, cut", longLineRepeated(kLongLineCtrl | kLongLineShift | Qt::Key_Left, 6) + QList<QKeyCombination>{kLongLineCtrl | Qt::Key_X}},
    {"a long selection by steps", longLineRepeated(kLongLineShift | Qt::Key_Left, 900)},
    {"typed, undone", {Qt::Key_A, Qt::Key_B, Qt::Key_C, kLongLineCtrl | Qt::Key_Z}},
    {"typed, undone, redone", {Qt::Key_A, Qt::Key_B, Qt::Key_C, kLongLineCtrl | Qt::Key_Z, kLongLineCtrl | kLongLineShift | Qt::Key_Z}},
    {"erased, undone", longLineRepeated(Qt::Key_Backspace, 5) + QList<QKeyCombination>{kLongLineCtrl | Qt::Key_Z}},
    {"erased far back, undone",
     longLineRepeated(Qt::Key_Left, 500) + longLineRepeated(Qt::Key_Backspace, 3) + QList<QKeyCombination>{kLongLineCtrl | Qt::Key_Z}},
    {"deleted at the start", QList<QKeyCombination>{Qt::Key_Home} + longLineRepeated(Qt::Key_Delete, 3)},
    {"cut at the start, pasted at the end",
     {Qt::Key_Home, kLongLineCtrl | kLongLineShift | Qt::Key_Right, kLongLineCtrl | Qt::Key_X, Qt::Key_End, kLongLineCtrl | Qt::Key_V}},
    {"all cut, undone", {kLongLineCtrl | Qt::Key_A, kLongLineCtrl | Qt::Key_X, kLongLineCtrl | Qt::Key_Z}},
};

// Words of letters and Chinese with an emoji now and then, far longer than the box shows.
QString longLineText()
{
    QString text;
    // The length is checked before a word is added, so the text runs a little past 6000 units: the
    // last pass starts at 5992 and adds "word552 小明 ", 11 units, for 6003.
    for (int i = 0; text.size() < 6000; ++i) {
        text += QStringLiteral("word%1 小明 ").arg(i);
        if (i % 97 == 0)
            text += QStringLiteral("👍🏽 ");
    }
    return text;
}

// The key goes straight to the widget given, not to whichever has the focus, so the QLineEdit that
// is never shown takes keys too.
void longLinePress(QWidget *editor, QKeyCombination key)
{
    QTest::keyClick(editor, key.key(), key.keyboardModifiers());
    testsupport::spin();
}

using LongLineField = testsupport::WindowTest;

// `whole` is the reference: it gets the same text and keys as the field, and the two are compared
// once the last key of a row is pressed.
TEST_F(LongLineField, AnswersEveryKeyAsAnEditorHoldingTheWholeLine)
{
    const QString text = longLineText();
    for (const LongLineCase &c : kLongLineCases) {
        SCOPED_TRACE(c.name);
        auto *field = new TextField(QRectF(10, 60, 300, 37));
        field->setBorderStyle(TextField::BorderStyle::RoundedRect);
        window->addSubview(field);
        field->setText(text);
        ASSERT_TRUE(field->becomeFirstResponder());
        QLineEdit whole;
        whole.setText(text);
        testsupport::spin();
        // The row means something only if the editor starts with part of the line, here fewer than
        // 1500 of 6003 units; otherwise two whole-line editors would be compared.
        ASSERT_LT(field->editor()->text().size(), text.size() / 4) << "the box's editor holds the whole line";
        for (const QKeyCombination key : c.keys) {
            longLinePress(field->editor(), key);
            longLinePress(&whole, key);
        }
        EXPECT_TRUE(field->text() == whole.text()) << field->text().size() << " units, not " << whole.text().size();
        // The selection is read from the field's editor, so after Ctrl+A it must give back all
        // 6003 units, not just the stretch it started with.
        EXPECT_EQ(field->editor()->selectedText(), whole.selectedText());
        // Copying with nothing selected leaves a QLineEdit's clipboard as it was, so text cut
        // earlier in the row is cleared first and `copied` is then empty.
        QGuiApplication::clipboard()->clear();
        longLinePress(&whole, kLongLineCtrl | Qt::Key_C);
        const QString copied = QGuiApplication::clipboard()->text();
        longLinePress(field->editor(), kLongLineCtrl | Qt::Key_C);
        EXPECT_TRUE(QGuiApplication::clipboard()->text() == copied) << "copied " << copied.size() << " units";
        // Where the caret stands: a letter typed there.
        longLinePress(field->editor(), Qt::Key_Bar);
        longLinePress(&whole, Qt::Key_Bar);
        // The line has no other '|', so the first one found marks the caret, or the start of the
        // selection the letter replaced.
        EXPECT_EQ(field->text().indexOf(QLatin1Char('|')), whole.text().indexOf(QLatin1Char('|')));
        delete field;
    }
}

// A paste that fills the box goes back with one undo, and what the app or the clear button sets
// replaces the whole line; the delegate is asked about an edit at its place in the line.
TEST_F(LongLineField, APasteGoesBackWholeAndASetTextReplacesTheWholeLine)
{
    auto *field = new TextField(QRectF(10, 60, 300, 37));
    field->setClearButtonMode(TextField::ViewMode::WhileEditing);
    window->addSubview(field);
    QList<int> asked;
    // Records the place of each edit asked about and lets it through.
    field->shouldChangeCharacters = [&asked](TextField *, int position, int, const QString &) {
        asked.append(position);
        return true;
    };
    ASSERT_TRUE(field->becomeFirstResponder());
    longLinePress(field->editor(), Qt::Key_Q);
    QGuiApplication::clipboard()->setText(QStringLiteral("👨‍👩‍👧‍👦").repeated(4000));
    longLinePress(field->editor(), kLongLineCtrl | Qt::Key_V);
    const QString filled = field->text();
    // One family is 11 units, four emoji of two and three joiners. After the "q" only whole
    // families may fit: a limit of 105 would give 1 + 104 / 11 * 11 = 100.
    ASSERT_EQ(filled.size(), 1 + (field->maxLength() - 1) / 11 * 11);
    // One step left crosses the whole last family, so the "z" lands 11 units before the end.
    longLinePress(field->editor(), Qt::Key_Left);
    longLinePress(field->editor(), Qt::Key_Z);
    EXPECT_TRUE(field->text() == filled.left(filled.size() - 11) + QLatin1Char('z') + filled.right(11));
    EXPECT_EQ(asked.last(), filled.size() - 11) << "the delegate was asked about another place";
    // The letter and the paste are separate steps: the first undo takes back only the "z", the
    // second every pasted family.
    longLinePress(field->editor(), kLongLineCtrl | Qt::Key_Z);
    EXPECT_TRUE(field->text() == filled) << "the letter typed, undone: " << field->text().size() << " units";
    longLinePress(field->editor(), kLongLineCtrl | Qt::Key_Z);
    EXPECT_EQ(field->text(), QStringLiteral("q")) << "the paste, undone";

    field->setText(filled);
    testsupport::spin();
    // Set over the long line, the short text must stand alone, with nothing kept from either side
    // of the editor's stretch.
    field->setText(QStringLiteral("小明"));
    EXPECT_EQ(field->text(), QStringLiteral("小明"));
    field->setText(filled);
    testsupport::spin();
    ASSERT_FALSE(field->clearButton()->hidden());
    // Fires the button's action directly, without a pointer event; the whole line must go, not
    // only what the editor holds.
    field->clearButton()->sendActions(Control::Event::TouchUpInside);
    EXPECT_EQ(field->text(), QString());
    delete field;
}

} // namespace
