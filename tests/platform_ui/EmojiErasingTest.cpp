// ⌫ and Delete take an emoji whole, as the caret steps over it, in every kind of box: a flag
// never leaves a lone letter, a family never passes through a smaller one. A letter of
// another script keeps the editor's own steps: a combining mark or a vowel sign is corrected
// on its own.
#include "QtPrinters.h"

#include "support/DrawnKeyboard.h"
#include "support/WindowTest.h"

#include "platform/ui/EmojiText.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextClusters.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct ErasingBoxKind {
    const char *name;
    std::function<View *()> make;
    // A password box shows a dot for each code point, and Qt steps by the dots: Delete takes
    // a mark or a vowel sign's letter on its own there. Qt keeps no undo in it either.
    bool password;
};

TextField *erasingRoundedField(qreal height)
{
    auto *field = new TextField(QRectF(10, 100, 300, height));
    field->setBorderStyle(TextField::BorderStyle::RoundedRect);
    field->setBackgroundColor(Qt::white);
    return field;
}

const ErasingBoxKind kErasingBoxes[] = {
    {"text view", [] { return new TextView(QRectF(20, 100, 280, 120)); }, false},
    {"one-line box", [] { return new TextField(QRectF(20, 100, 280, 40)); }, false},
    // As the account screens' name box has it.
    {"name box",
     [] {
         TextField *field = erasingRoundedField(37);
         field->setClearButtonMode(TextField::ViewMode::WhileEditing);
         return field;
     },
     false},
    {"search box",
     [] {
         TextField *field = erasingRoundedField(30);
         field->setReturnKeyType(TextInput::ReturnKey::Search);
         field->setFont(Font::system(14));
         return field;
     },
     false},
    {"password box",
     [] {
         auto *field = new TextField(QRectF(20, 100, 280, 40));
         field->setSecureTextEntry(true);
         return field;
     },
     true},
};

// A character between two others. An emoji goes whole either way; a letter with a mark or a
// vowel sign keeps Qt's steps: ⌫ takes its last code point, Delete the whole letter.
struct ErasedCharacter {
    const char *name;
    QString before;
    QString character;
    QString after;
    bool emoji;
};

const ErasedCharacter kErasedCharacters[] = {
    {"flag", QStringLiteral("键"), QStringLiteral("🇨🇳"), QStringLiteral("x"), true},
    // Qt's own finder splits this one and would pair the next flag's first letter with it.
    {"flag after an emoji", QStringLiteral("😀"), QStringLiteral("🇨🇳"), QStringLiteral("🇯🇵"), true},
    {"family", QStringLiteral("王"), QStringLiteral("👨‍👩‍👧‍👦"), QStringLiteral("1️⃣"), true},
    {"keycap", QStringLiteral("键"), QStringLiteral("1️⃣"), QStringLiteral("#️⃣"), true},
    // A plain thumb after it reads as the tone's end to a comparison of the texts.
    {"skin tone", QStringLiteral("好"), QStringLiteral("👍🏽"), QStringLiteral("👍"), true},
    {"heart asked for as a picture", QStringLiteral("a"), QStringLiteral("❤️"), QStringLiteral("b"), true},
    {"tag sequence", QStringLiteral("英"), QStringLiteral("🏴󠁧󠁢󠁥󠁮󠁧󠁿"), QString(), true},
    {"combining mark", QStringLiteral("caf"), QStringLiteral("e\u0301"), QStringLiteral("s"), false},
    {"Indic vowel sign", QStringLiteral("न"), QStringLiteral("कि"), QString(), false},
};

enum class ErasingWay { BackspaceKey, DeleteKey, DrawnDeleteKey };

const std::pair<ErasingWay, const char *> kErasingWays[] = {
    {ErasingWay::BackspaceKey, "Backspace"},
    {ErasingWay::DeleteKey, "Delete"},
    {ErasingWay::DrawnDeleteKey, "the drawn keyboard's delete key"},
};

QString erasingBoxText(View *box)
{
    if (auto *field = qobject_cast<TextField *>(box))
        return field->text();
    return static_cast<TextView *>(box)->text();
}

int erasingBoxCaret(View *box)
{
    if (auto *field = qobject_cast<TextField *>(box))
        return field->editor()->cursorPosition();
    return static_cast<TextView *>(box)->editor()->textCursor().position();
}

void erasingBoxSet(View *box, const QString &text, int caret)
{
    if (auto *field = qobject_cast<TextField *>(box)) {
        field->setText(text);
        field->editor()->setCursorPosition(caret);
        return;
    }
    auto *view = static_cast<TextView *>(box);
    view->setText(text);
    QTextCursor cursor = view->editor()->textCursor();
    cursor.setPosition(caret);
    view->editor()->setTextCursor(cursor);
}

using ErasingAsk = std::tuple<int, int, QString>;

// Every edit the box puts to its delegate, answered with `answer`.
void erasingBoxAsks(View *box, QList<ErasingAsk> &asks, bool answer)
{
    const auto ask = [&asks, answer](int position, int length, const QString &replacement) {
        asks.append({position, length, replacement});
        return answer;
    };
    if (auto *field = qobject_cast<TextField *>(box))
        field->shouldChangeCharacters = [ask](TextField *, int p, int l, const QString &r) { return ask(p, l, r); };
    else
        static_cast<TextView *>(box)->shouldChangeText = [ask](TextView *, int p, int l, const QString &r) { return ask(p, l, r); };
}

class EmojiErasing : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        QWidget *display = Screen::main().display();
        ASSERT_TRUE(testsupport::waitFor([display] { return display->isActiveWindow(); }));
    }
    void TearDown() override
    {
        window->endEditing();
        WindowTest::TearDown();
    }
};

} // namespace

// Each kind of box × each character × ⌫, Delete and the drawn keyboard's delete key: one
// press takes what the table says, the caret stands where it went, the delegate is asked
// about exactly that (and refusing it keeps the text), and one undo brings the text back.
TEST_F(EmojiErasing, OnePressTakesAWholeEmojiAndKeepsTheStepsOfOtherScripts)
{
    for (const ErasingBoxKind &kind : kErasingBoxes) {
        View *box = kind.make();
        window->addSubview(box);
        testsupport::spin();
        auto *input = dynamic_cast<TextInput *>(box);
        ASSERT_TRUE(input->becomeFirstResponder()) << kind.name;
        for (const ErasedCharacter &c : kErasedCharacters) {
            for (const auto &[way, wayName] : kErasingWays) {
                SCOPED_TRACE(std::string(kind.name) + ", " + c.name + ", " + wayName);
                const bool forward = way == ErasingWay::DeleteKey;
                const QString text = c.before + c.character + c.after;
                const int caret = int(c.before.size() + (forward ? 0 : c.character.size()));
                const int size = int(c.character.size());
                const int lastCodePoint = c.character.back().isLowSurrogate() ? 2 : 1;
                const int firstCodePoint = c.character.front().isHighSurrogate() ? 2 : 1;
                const bool whole = c.emoji || (forward && !kind.password);
                const int erasedLength = whole ? size : forward ? firstCodePoint : lastCodePoint;
                const int erasedAt = int(c.before.size()) + (forward ? 0 : size - erasedLength);
                const ErasingAsk erased{erasedAt, erasedLength, QString()};
                const auto press = [&] {
                    if (way == ErasingWay::DrawnDeleteKey)
                        return testsupport::tapDrawnKey(QStringLiteral("⌫"));
                    testsupport::pressKey(forward ? Qt::Key_Delete : Qt::Key_Backspace);
                    return true;
                };

                QList<ErasingAsk> asks;
                erasingBoxAsks(box, asks, false);
                erasingBoxSet(box, text, caret);
                ASSERT_TRUE(press());
                EXPECT_EQ(erasingBoxText(box), text) << "refused";
                EXPECT_EQ(asks, QList<ErasingAsk>{erased});

                asks.clear();
                erasingBoxAsks(box, asks, true);
                erasingBoxSet(box, text, caret);
                ASSERT_TRUE(press());
                EXPECT_EQ(erasingBoxText(box), QString(text).remove(erasedAt, erasedLength));
                EXPECT_EQ(erasingBoxCaret(box), erasedAt);
                EXPECT_EQ(asks, QList<ErasingAsk>{erased});
                if (!kind.password) {
                    testsupport::pressKey(Qt::Key_Z, Qt::ControlModifier);
                    EXPECT_EQ(erasingBoxText(box), text) << "undone";
                }
            }
        }
        window->endEditing();
        delete box;
    }
}

// However long a character and whatever stands before it (a flag's letters pair from the start
// of their run), the character ⌫ and Delete take at each place between characters is the one
// the caret steps over there, and it goes whole where it is an emoji.
TEST(EmojiErasingReach, TheCharacterTakenIsTheOneTheCaretStepsOverHoweverLong)
{
    const QString man = QStringLiteral("👨");
    const QString joinedMan = man + QChar(0x200D);
    const QString flag = QStringLiteral("🇨🇳");
    const QString texts[] = {
        // Chains that end in characters of one, two and three units, so that a look back from
        // their end starts at each part of a joined man.
        QStringLiteral("a") + joinedMan.repeated(99) + man + QStringLiteral("b"),
        QStringLiteral("a") + joinedMan.repeated(30) + QStringLiteral("❤") + QStringLiteral("b"),
        QStringLiteral("a") + joinedMan.repeated(30) + QStringLiteral("👁️") + QStringLiteral("b"),
        QStringLiteral("😀") + flag.repeated(50) + QStringLiteral("x"),
        // An odd run: its last letter stands alone.
        QStringLiteral("🇯") + flag.repeated(50),
        QStringLiteral("e") + QString(200, QChar(0x0301)) + QStringLiteral("😀"),
        QStringLiteral("😀") + QString(100, QChar(0x0301)) + flag,
        flag.repeated(3) + joinedMan.repeated(30) + man,
    };
    for (const QString &text : texts) {
        const QList<EmojiText::Range> emoji = EmojiText::clusters(text);
        const auto isEmoji = [&emoji](int start, int end) {
            return std::any_of(emoji.begin(), emoji.end(), [&](const EmojiText::Range &r) {
                return r.start == start && r.start + r.length == end;
            });
        };
        TextClusters walk(text);
        for (int start = 0, end = int(walk.next()); end > 0; start = end, end = int(walk.next())) {
            SCOPED_TRACE(testing::Message() << TextClusters::left(text, 4).toStdString() << "… character " << start << "-" << end);
            const std::pair<int, int> whole{start, end - start};
            const TextInput::Replacement back = TextInput::wholeEmojiErased(text, end, false);
            const TextInput::Replacement forth = TextInput::wholeEmojiErased(text, start, true);
            EXPECT_EQ(std::make_pair(back.position, back.length), isEmoji(start, end) ? whole : std::make_pair(end, 0));
            EXPECT_EQ(std::make_pair(forth.position, forth.length), isEmoji(start, end) ? whole : std::make_pair(start, 0));
        }
    }
}
