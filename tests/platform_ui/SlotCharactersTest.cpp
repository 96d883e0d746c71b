// A server's text may hold characters of the range the kit's layout stands emoji in by
// (U+3E000-U+3EFFF). Wherever such a text is shown, each stands as U+FFFD: never as one of
// the kit's empty slots (a blank up to 2 em wide) nor as a missing-glyph box.
#include "support/TestSupport.h"
#include "support/WindowTest.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>

#include <functional>

#include <gtest/gtest.h>

using namespace platform;

namespace {

QString slotCharacter(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

const QString kFirstSlotCharacter = slotCharacter(0x3E000);
const QString kMiddleSlotCharacter = slotCharacter(0x3E800);
const QString kLastSlotCharacter = slotCharacter(0x3EFFF);

struct SlotText {
    const char *name;
    QString text;
};

const QList<SlotText> &slotTexts()
{
    static const QList<SlotText> texts = {
        {"slots alone", kFirstSlotCharacter + kMiddleSlotCharacter + kLastSlotCharacter},
        {"slots beside an emoji",
         QStringLiteral("通知") + kMiddleSlotCharacter + QStringLiteral("😀") + kFirstSlotCharacter
             + QStringLiteral("放学") + kLastSlotCharacter},
        // Cut with "…": a label's second line is laid out again alone, without the emoji of
        // the first; a cell's one line holds both.
        {"slots in a line cut with an ellipsis",
         QStringLiteral("😀明天") + kFirstSlotCharacter.repeated(2) + QStringLiteral("下午三点开家长会请各位家长")
             + kMiddleSlotCharacter.repeated(3) + QStringLiteral("准时参加，带好孩子的作业本和水杯，谢谢配合")},
    };
    return texts;
}

// What the text should show: U+FFFD where each slot's character stood.
QString withStandIns(QString text)
{
    for (const QString &slot : {kFirstSlotCharacter, kMiddleSlotCharacter, kLastSlotCharacter})
        text.replace(slot, QString(QChar(0xFFFD)));
    return text;
}

// A view that draws a text, made afresh for each text.
struct SlotShowingView {
    const char *name;
    std::function<View *(const QString &text)> make;
};

const SlotShowingView kSlotShowingViews[] = {
    {"label",
     [](const QString &text) {
         auto *label = new Label(QRectF(0, 0, 200, 44), text);
         label->setFont(Font::system(15));
         label->setNumberOfLines(2);
         label->setBackgroundColor(Qt::white);
         label->setTextColor(Qt::black);
         return label;
     }},
    {"cell",
     [](const QString &text) {
         auto *cell = new TableViewCell(TableViewCell::Style::Subtitle);
         cell->setFrame(QRectF(0, 0, 320, 60));
         cell->textLabel()->setText(text);
         cell->detailTextLabel()->setText(text);
         cell->setNeedsLayout();
         cell->layoutIfNeeded();
         return cell;
     }},
};

QImage slotTestPicture(View *view)
{
    const QImage picture = Screenshot::grab(view);
    delete view;
    return picture;
}

class SlotCharacters : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        QWidget *display = Screen::main().display();
        ASSERT_TRUE(testsupport::waitFor([display] { return display->isActiveWindow(); }));
    }

    TextInput *editing(View *box)
    {
        window->addSubview(box);
        testsupport::spin();
        auto *input = dynamic_cast<TextInput *>(box);
        EXPECT_TRUE(input->becomeFirstResponder());
        return input;
    }
};

} // namespace

// A label or a cell draws the text as it draws the same text with U+FFFD in the slots' places.
TEST_F(SlotCharacters, LabelsAndCellsDrawAStandInForEach)
{
    for (const SlotShowingView &view : kSlotShowingViews) {
        for (const SlotText &c : slotTexts()) {
            SCOPED_TRACE(std::string(view.name) + ", " + c.name);
            const QImage shown = slotTestPicture(view.make(c.text));
            EXPECT_EQ(shown, slotTestPicture(view.make(withStandIns(c.text))));
            EXPECT_NE(shown, slotTestPicture(view.make(QString()))) << "something is drawn";
        }
    }
    auto *cut = static_cast<Label *>(kSlotShowingViews[0].make(slotTexts().back().text));
    EXPECT_TRUE(cut->lineTexts().back().endsWith(QStringLiteral("…")));
    testsupport::screenshot(cut, QStringLiteral("slot-characters-cut-label"));
    delete cut;
    auto *cell = static_cast<TableViewCell *>(kSlotShowingViews[1].make(slotTexts().back().text));
    EXPECT_TRUE(cell->textLabel()->lineTexts().back().endsWith(QStringLiteral("…")));
    testsupport::screenshot(cell, QStringLiteral("slot-characters-cut-cell"));
    delete cell;
}

// An editor holds U+FFFD in the slots' places, whether the text is set, typed or pasted.
TEST_F(SlotCharacters, EditorsHoldAStandInForEach)
{
    const struct {
        const char *name;
        std::function<View *()> make;
        std::function<QString(View *)> text;
        std::function<void(View *, const QString &)> set;
    } editors[] = {
        {"text field", [] { return new TextField(QRectF(20, 100, 280, 40)); },
         [](View *box) { return static_cast<TextField *>(box)->text(); },
         [](View *box, const QString &text) { static_cast<TextField *>(box)->setText(text); }},
        {"text view", [] { return new TextView(QRectF(20, 100, 280, 120)); },
         [](View *box) { return static_cast<TextView *>(box)->text(); },
         [](View *box, const QString &text) { static_cast<TextView *>(box)->setText(text); }},
    };
    const struct {
        const char *name;
        std::function<void(TextInput *, View *, const QString &)> bring;
    } ways[] = {
        {"set", [](TextInput *, View *, const QString &) {}},
        {"typed", [](TextInput *input, View *, const QString &text) { input->insertText(text); }},
        {"pasted",
         [](TextInput *, View *, const QString &text) {
             QGuiApplication::clipboard()->setText(text);
             testsupport::pressKey(Qt::Key_V, Qt::ControlModifier);
         }},
    };
    for (const auto &editor : editors) {
        for (const auto &way : ways) {
            for (const SlotText &c : slotTexts()) {
                SCOPED_TRACE(std::string(editor.name) + ", " + way.name + ", " + c.name);
                View *box = editor.make();
                if (std::string(way.name) == "set")
                    editor.set(box, c.text);
                TextInput *input = editing(box);
                way.bring(input, box, c.text);
                EXPECT_EQ(editor.text(box), withStandIns(c.text));
                // Typed on after them, the text goes on from there.
                testsupport::pressKey(Qt::Key_End, Qt::ControlModifier);
                input->insertText(QStringLiteral("好"));
                EXPECT_EQ(editor.text(box), withStandIns(c.text) + QStringLiteral("好"));
                window->endEditing();
                delete box;
            }
        }
    }
}
