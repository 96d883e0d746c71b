#include "QtPrinters.h"

#include "support/DrawnKeyboard.h"
#include "support/StillTap.h"

#include "platform/ui/Animation.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace platform;

namespace {

using KeyboardType = TextInput::KeyboardType;
using testsupport::drawnKeyLabels;
using testsupport::drawnKeyboardPanel;
using testsupport::tapDrawnKey;

QString drawnKeyboardTestText(View *box)
{
    if (auto *field = qobject_cast<TextField *>(box))
        return field->text();
    return static_cast<TextView *>(box)->text();
}

QStringList drawnKeyboardLabels(const char *spaced)
{
    return QString::fromUtf8(spaced).split(QLatin1Char(' '));
}

} // namespace

// The keyboard comes up as the box asks: the letters (with @ and . beside the space for a
// mail address), or a digit pad of twelve keys where a number is asked for; a digit pad has
// no return key, and each pad has only the keys its kind has.
TEST(DrawnKeyboard, ShowsTheKeysOfTheKeyboardTheBoxAsksFor)
{
    const QStringList letters = drawnKeyboardLabels("q w e r t y u i o p a s d f g h j k l ⇧ z x c v b n m ⌫");
    const struct {
        const char *name;
        KeyboardType type;
        QStringList keys;
    } cases[] = {
        {"default", KeyboardType::Default, letters + drawnKeyboardLabels("123 空格 完成")},
        {"ASCII", KeyboardType::Ascii, letters + drawnKeyboardLabels("123 空格 完成")},
        {"mail address", KeyboardType::EmailAddress, letters + drawnKeyboardLabels("123 空格 @ . 完成")},
        {"number pad", KeyboardType::NumberPad, drawnKeyboardLabels("1 2 3 4 5 6 7 8 9 0 ⌫")},
        {"phone pad", KeyboardType::PhonePad, drawnKeyboardLabels("1 2 3 4 5 6 7 8 9 +*# 0 ⌫")},
        {"decimal pad", KeyboardType::DecimalPad, drawnKeyboardLabels("1 2 3 4 5 6 7 8 9 . 0 ⌫")},
    };
    auto window = std::make_unique<Window>();
    window->makeKeyAndVisible();
    // The boxes follow one another with the keyboard up: each draws its own.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *box = new TextField(QRectF(20, 100, 280, 40));
        box->setKeyboardType(c.type);
        box->setReturnKeyType(TextInput::ReturnKey::Done);
        window->addSubview(box);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return box; }));
        ASSERT_EQ(Keyboard::shared().firstResponder(), box);
        EXPECT_EQ(drawnKeyLabels(), c.keys);
        KeyboardPanel *panel = drawnKeyboardPanel();
        ASSERT_NE(panel, nullptr);
        const bool pad = c.type == KeyboardType::NumberPad || c.type == KeyboardType::PhonePad
                         || c.type == KeyboardType::DecimalPad;
        EXPECT_EQ(panel->returnTitle(), pad ? QString() : QStringLiteral("完成"));
        // Every key lies on the panel, apart from every other.
        const QList<KeyboardLayout::Key> keys = panel->keys();
        for (qsizetype i = 0; i < keys.size(); ++i) {
            EXPECT_TRUE(panel->rect().contains(keys.at(i).rect.toAlignedRect())) << keys.at(i).label.toStdString();
            for (qsizetype j = i + 1; j < keys.size(); ++j)
                EXPECT_FALSE(keys.at(i).rect.intersects(keys.at(j).rect))
                    << keys.at(i).label.toStdString() << " " << keys.at(j).label.toStdString();
        }
        ASSERT_TRUE(testsupport::waitFor([] { return Animation::runningCount() == 0; }));
        testsupport::screenshot(Screen::main().display(), QStringLiteral("drawn-keyboard-") + QString::fromUtf8(c.name).replace(' ', '-'));
        delete box;
    }
    window->endEditing();
}

// Keys tapped on the drawn keyboard type into the box that is editing: the digits of a pad,
// its point and its symbols, the delete key, and the letters with a capital after shift, the
// space, the numbers behind 123 and the marks of a mail address. The return key still ends the
// editing of a box whose keyboard has one.
TEST(DrawnKeyboard, KeysTappedOnItTypeIntoTheBox)
{
    const struct {
        const char *name;
        KeyboardType type;
        bool multiLine;
        std::vector<const char *> taps;
        const char *typed;
    } cases[] = {
        {"number pad", KeyboardType::NumberPad, false, {"1", "3", "8", "⌫", "9", "0"}, "1390"},
        {"decimal pad", KeyboardType::DecimalPad, false, {"3", ".", "5", "⌫", "7"}, "3.7"},
        {"phone pad", KeyboardType::PhonePad, false, {"+*#", "+", "123", "8", "6", "+*#", "-", "暂停", "123", "1"}, "+86-,1"},
        {"mail address", KeyboardType::EmailAddress, false, {"m", "a", "@", "b", ".", "c", "n"}, "ma@b.cn"},
        {"letters", KeyboardType::Default, false, {"⇧", "H", "i", "空格", "123", "2", "ABC", "x", "⌫", "y"}, "Hi 2y"},
        {"letters of a text view", KeyboardType::Default, true, {"o", "k", "123", "！"}, "ok！"},
    };
    auto window = std::make_unique<Window>();
    window->makeKeyAndVisible();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        View *box = nullptr;
        if (c.multiLine)
            box = new TextView(QRectF(20, 100, 280, 120));
        else
            box = new TextField(QRectF(20, 100, 280, 40));
        dynamic_cast<TextInput *>(box)->setKeyboardType(c.type);
        window->addSubview(box);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return box; }));
        ASSERT_EQ(Keyboard::shared().firstResponder(), box);
        for (const char *key : c.taps)
            ASSERT_TRUE(tapDrawnKey(QString::fromUtf8(key))) << key;
        EXPECT_EQ(drawnKeyboardTestText(box), QString::fromUtf8(c.typed));
        testsupport::screenshot(Screen::main().display(), QStringLiteral("drawn-keyboard-typed-") + QString::fromUtf8(c.name).replace(' ', '-'));
        delete box;
        ASSERT_TRUE(testsupport::waitFor([] { return !Keyboard::shared().isVisible(); }));
    }
}

// A box that refuses an edit refuses it from the drawn keys too, and a covered box takes none.
TEST(DrawnKeyboard, ItsKeysAskTheBoxAsTypingDoes)
{
    auto window = std::make_unique<Window>();
    window->makeKeyAndVisible();
    auto *code = new TextField(QRectF(20, 100, 280, 40));
    code->setKeyboardType(KeyboardType::NumberPad);
    // A box that takes no 5.
    code->shouldChangeCharacters = [](TextField *, int, int, const QString &replacement) {
        return replacement != QLatin1String("5");
    };
    window->addSubview(code);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return code; }));
    for (const char *key : {"1", "2", "3", "4", "5"})
        ASSERT_TRUE(tapDrawnKey(QString::fromUtf8(key)));
    EXPECT_EQ(code->text(), QStringLiteral("1234"));
    ASSERT_TRUE(tapDrawnKey(QStringLiteral("⌫")));
    EXPECT_EQ(code->text(), QStringLiteral("123"));

    auto *cover = new View(QRectF(0, 0, 320, 568));
    cover->setBackgroundColor(Qt::white);
    window->addSubview(cover);
    for (const char *key : {"7", "⌫"})
        ASSERT_TRUE(tapDrawnKey(QString::fromUtf8(key)));
    EXPECT_EQ(code->text(), QStringLiteral("123"));
    window->endEditing();
}
