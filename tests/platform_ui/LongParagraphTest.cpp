// A text view holds a paragraph far longer than a person reads in it as several blocks, so a key
// costs what its block costs; the text stays what was entered, whichever way: it reads back,
// copies, undoes and redoes whole, and ⌫, Delete and the return key do what they do in one
// block.
#include "QtPrinters.h"

#include "support/PastedText.h"
#include "support/WindowTest.h"

#include "platform/ui/EmojiText.h"
#include "platform/ui/TextClusters.h"
#include "platform/ui/TextView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct LongParagraph {
    const char *name;
    QString text;
};

QString longParagraphMarks(int marks)
{
    return QStringLiteral("a") + QString(marks, QChar(0x0301));
}

const QList<LongParagraph> &longParagraphs()
{
    static const QList<LongParagraph> texts{
        {"one word", QString(5000, QLatin1Char('w'))},
        {"words", QStringLiteral("word ").repeated(1000)},
        {"emoji", QStringLiteral("😀").repeated(3000)},
        {"families", QStringLiteral("👨‍👩‍👧‍👦").repeated(500)},
        {"flags after an emoji", QStringLiteral("😀") + QStringLiteral("🇨🇳").repeated(1000)},
        {"a letter under marks", longParagraphMarks(3000)},
        {"people joined", QStringList(2000, QStringLiteral("👩")).join(QChar(0x200D))},
        {"lines of both", QStringLiteral("短行\n") + QString(3000, QChar(0x4E2D)) + QStringLiteral("\n\n") + QString(2000, QLatin1Char('x'))},
    };
    return texts;
}

class LongParagraphTest : public testsupport::WindowTest {
protected:
    void TearDown() override
    {
        m_view.reset();
        WindowTest::TearDown();
    }
    TextView *editing()
    {
        m_view = std::make_unique<TextView>(QRectF(20, 100, 280, 120));
        window->addSubview(m_view.get());
        testsupport::spin();
        EXPECT_TRUE(m_view->becomeFirstResponder());
        return m_view.get();
    }
    // The longest block the editor lays out that is not one emoji alone.
    static qsizetype longestBlock(const TextView *view)
    {
        qsizetype longest = 0;
        for (QTextBlock block = view->editor()->document()->begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            const QList<EmojiText::Range> emoji = EmojiText::clusters(text);
            if (!(emoji.size() == 1 && emoji.first().length == text.size()))
                longest = qMax(longest, text.size());
        }
        return longest;
    }

    std::unique_ptr<TextView> m_view;
};

TEST_F(LongParagraphTest, APasteOrASetTextIsHeldInShortBlocksAndReadsCopiesAndUndoesWhole)
{
    const std::function<void(TextView *, const QString &)> ways[] = {
        [](TextView *view, const QString &text) { view->setText(text); },
        [](TextView *view, const QString &text) { testsupport::pasteSeconds(view, text); },
        [](TextView *view, const QString &text) { view->insertText(text); },
    };
    const char *const wayNames[] = {"set", "pasted", "committed"};
    for (const LongParagraph &paragraph : longParagraphs()) {
        for (int way = 0; way < 3; ++way) {
            SCOPED_TRACE(std::string(paragraph.name) + ", " + wayNames[way]);
            TextView *view = editing();
            ways[way](view, paragraph.text);
            testsupport::spin();
            EXPECT_TRUE(view->text() == paragraph.text) << view->text().size() << " units, not " << paragraph.text.size();
            EXPECT_LE(longestBlock(view), 1024) << "a block the editor lays out whole at every key";

            view->editor()->selectAll();
            testsupport::pressKey(Qt::Key_C, Qt::ControlModifier);
            EXPECT_TRUE(QGuiApplication::clipboard()->text() == paragraph.text) << "copied with breaks it has not";
            if (way == 0)
                continue;
            view->editor()->moveCursor(QTextCursor::End);
            testsupport::pressKey(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_TRUE(view->text().isEmpty()) << "one undo leaves " << view->text().size() << " units";
            testsupport::pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_TRUE(view->text() == paragraph.text) << "redone, " << view->text().size() << " units";
        }
    }
}

// Where each line of `document`'s laid out text starts, as places of `text`; `inText` gives
// the place in the text of a block's start.
QList<qsizetype> longParagraphLineStarts(QTextDocument *document, const std::function<qsizetype(const QTextBlock &)> &inText)
{
    QList<qsizetype> starts;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        document->documentLayout()->blockBoundingRect(block);
        const qsizetype at = inText(block);
        for (int i = 0; i < block.layout()->lineCount(); ++i)
            starts.append(at + block.layout()->lineAt(i).textStart());
    }
    return starts;
}

// However a long paragraph is held, it wraps as one: its lines break where those of the same
// text in one plain document of the same width break, after a set, a paste, a key at its start
// and in a box too short to show it, scrolled through.
TEST_F(LongParagraphTest, AParagraphWrapsAsOneWhereverItsBlocksBreak)
{
    QStringList words;
    for (int i = 1; i <= 600; ++i)
        words.append(QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0')));
    QStringList prose;
    for (int i = 0; i < 700; ++i)
        prose.append(QString(1 + i * 7 % 9, QChar(u'a' + i % 26)));
    const LongParagraph texts[] = {
        {"words", words.join(QLatin1Char(' '))},
        {"words of many lengths", prose.join(QLatin1Char(' '))},
        {"中", QString(3000, QChar(0x4E2D))},
    };
    const struct {
        const char *name;
        double height;
        std::function<QString(TextView *, const QString &)> enter;
    } ways[] = {
        {"set", 4000, [](TextView *view, const QString &text) { view->setText(text); return text; }},
        {"pasted", 4000, [](TextView *view, const QString &text) { testsupport::pasteSeconds(view, text); return text; }},
        {"a key at the start", 4000, [](TextView *view, const QString &text) {
             view->setText(text);
             view->editor()->moveCursor(QTextCursor::Start);
             view->insertText(QStringLiteral("x"));
             return QStringLiteral("x") + text;
         }},
        {"scrolled through", 120, [](TextView *view, const QString &text) {
             testsupport::pasteSeconds(view, text);
             QScrollBar *bar = view->editor()->verticalScrollBar();
             bar->setValue(0);
             for (int value = 0; value < bar->maximum(); value += 4)
                 bar->setValue(value);
             bar->setValue(bar->maximum());
             return text;
         }},
    };
    for (const LongParagraph &paragraph : texts) {
        for (const auto &way : ways) {
            SCOPED_TRACE(std::string(paragraph.name) + ", " + way.name);
            m_view = std::make_unique<TextView>(QRectF(10, 0, 300, way.height));
            window->addSubview(m_view.get());
            testsupport::spin();
            ASSERT_TRUE(m_view->becomeFirstResponder());
            const QString text = way.enter(m_view.get(), paragraph.text);
            testsupport::spin();
            QTextDocument *held = m_view->editor()->document();
            ASSERT_TRUE(m_view->text() == text);
            ASSERT_GT(held->blockCount(), 2) << "held as one block";

            QTextDocument plain;
            plain.setDefaultFont(held->defaultFont());
            plain.setDefaultTextOption(held->defaultTextOption());
            plain.setDocumentMargin(held->documentMargin());
            plain.setTextWidth(m_view->editor()->viewport()->width());
            plain.setPlainText(text);
            const QList<qsizetype> shown = longParagraphLineStarts(held, [held](const QTextBlock &block) {
                return TextView::plainText(held, 0, block.position()).size();
            });
            const QList<qsizetype> whole = longParagraphLineStarts(&plain, [](const QTextBlock &block) {
                return qsizetype(block.position());
            });
            EXPECT_EQ(shown, whole);
            testsupport::screenshot(m_view.get(), QStringLiteral("long-paragraph-%1-%2").arg(paragraph.name, way.name));
        }
    }
}

// Keys typed one by one into a growing paragraph: each block stays short and the text is what
// was typed, ⌫ and Delete beside a break take the character beyond it, and the return key
// starts a new paragraph wherever it stands.
TEST_F(LongParagraphTest, KeysAcrossTheBreaksOfAParagraphActOnItsText)
{
    TextView *view = editing();
    QString typed;
    for (int i = 0; i < 1500; ++i) {
        const QString key = i % 7 == 6 ? QStringLiteral(" ") : QStringLiteral("k");
        view->insertText(key);
        typed += key;
    }
    testsupport::spin();
    ASSERT_TRUE(view->text() == typed);
    EXPECT_LE(longestBlock(view), 1024);
    QPlainTextEdit *editor = view->editor();
    const QTextBlock second = editor->document()->begin().next();
    ASSERT_TRUE(second.isValid()) << "held as one block";

    QTextCursor cursor(second);
    editor->setTextCursor(cursor);
    const int atBreak = second.position() - 1;
    testsupport::pressKey(Qt::Key_Backspace);
    typed.remove(atBreak - 1, 1);
    EXPECT_TRUE(view->text() == typed) << "⌫ at a break";

    cursor = QTextCursor(editor->document()->begin());
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(cursor);
    const int beforeBreak = cursor.position();
    testsupport::pressKey(Qt::Key_Delete);
    typed.remove(beforeBreak, 1);
    EXPECT_TRUE(view->text() == typed) << "Delete at a break";

    // The return key at a block's start and inside a block, each a block that continues the
    // paragraph.
    for (const bool atStart : {true, false}) {
        const QTextBlock block = atStart ? editor->document()->begin().next() : editor->document()->lastBlock();
        cursor = QTextCursor(block);
        if (!atStart)
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 10);
        editor->setTextCursor(cursor);
        const qsizetype inText = TextView::plainText(editor->document(), 0, cursor.position()).size();
        testsupport::pressKey(Qt::Key_Return);
        typed.insert(inText, QLatin1Char('\n'));
        EXPECT_TRUE(view->text() == typed) << (atStart ? "return at a block's start" : "return inside a block");
    }
}

// An arrow across a break between two blocks of a paragraph steps by one character, as
// anywhere in the paragraph: the break is no place of the text.
TEST_F(LongParagraphTest, AnArrowStepsOverABreakAsOverAnyCharacter)
{
    struct Step {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool forward;
    };
    const Step steps[] = {
        {"right", Qt::Key_Right, Qt::NoModifier, true},
        {"left", Qt::Key_Left, Qt::NoModifier, false},
        {"shift+right", Qt::Key_Right, Qt::ShiftModifier, true},
        {"shift+left", Qt::Key_Left, Qt::ShiftModifier, false},
    };
    // Three characters either side of the first break.
    constexpr int kArrowReach = 3;
    for (const LongParagraph &paragraph : longParagraphs()) {
        TextView *view = editing();
        view->setText(paragraph.text);
        QPlainTextEdit *editor = view->editor();
        // The place of the first break in the text, where the first block that continues a
        // paragraph starts.
        qsizetype atBreak = -1;
        for (QTextBlock block = editor->document()->begin().next(); block.isValid() && atBreak < 0; block = block.next()) {
            const qsizetype inText = TextView::plainText(editor->document(), 0, block.position()).size();
            if (inText == TextView::plainText(editor->document(), 0, block.position() - 1).size())
                atBreak = inText;
        }
        if (atBreak < 0 || !TextClusters::isBoundary(paragraph.text, atBreak))
            continue;
        QList<qsizetype> boundaries{0};
        TextClusters walk(paragraph.text);
        for (qsizetype end = walk.next(); end > 0; end = walk.next())
            boundaries.append(end);
        const qsizetype i = boundaries.indexOf(atBreak);
        ASSERT_GE(i, kArrowReach);
        ASSERT_LT(i + kArrowReach, boundaries.size());
        const qsizetype before = boundaries.at(i - kArrowReach);
        const qsizetype after = boundaries.at(i + kArrowReach);
        for (const Step &step : steps) {
            SCOPED_TRACE(std::string(paragraph.name) + ", " + step.name);
            // The editor's places: one break before the second block.
            const qsizetype from = step.forward ? before : after;
            QTextCursor cursor(editor->document());
            cursor.setPosition(int(from + (from >= atBreak ? 1 : 0)));
            editor->setTextCursor(cursor);
            for (int n = 0; n < 2 * kArrowReach; ++n)
                testsupport::pressKey(step.key, step.modifiers);
            const QTextCursor now = editor->textCursor();
            const qsizetype caret = TextView::plainText(editor->document(), 0, now.position()).size();
            EXPECT_EQ(caret, step.forward ? after : before);
            if (step.modifiers & Qt::ShiftModifier) {
                const QString selected = TextView::plainText(editor->document(), now.selectionStart(), now.selectionEnd());
                EXPECT_TRUE(selected == paragraph.text.mid(before, after - before)) << "selected " << selected.size() << " units";
            }
        }
    }
}

} // namespace
namespace {

// The first key after a long paste costs about what it costs after ten letters: the breaks of the
// paragraph are moved where it shows (its end, where the caret went), not along all of it.
TEST_F(LongParagraphTest, TheFirstKeyAfterALongPasteCostsWhatItCostsAfterTenLetters)
{
    const auto firstKeyAfter = [this](const QString &pasted) {
        return std::function<double()>([this, pasted] {
            TextView *view = editing();
            testsupport::pasteSeconds(view, pasted);
            return testsupport::keySeconds(view);
        });
    };
    for (const QString &text : {QString(1000000, QLatin1Char('a')), QString(300000, QChar(0x4E2D))}) {
        SCOPED_TRACE(text.size());
        const std::vector<double> least =
            testsupport::leastOfTurns({firstKeyAfter(text), firstKeyAfter(QString(10, QLatin1Char('a')))});
        // Below 4 ms a cost is too small to weigh; laid out whole, the paste's paragraph cost the
        // key a hundred times that.
        EXPECT_LT(std::max(least[0], 0.004), 10 * std::max(least[1], 0.004));
    }
}

} // namespace
