// A box shows what it holds: a character wider than the box's line (thousands of people a
// paste joined into one) shows clipped to the line, as a label clips it, with the caret after
// it on that line.
#include "support/EmojiPixels.h"
#include "support/PastedText.h"
#include "support/WindowTest.h"

#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct WideClusterBox {
    const char *name;
    std::function<View *()> make;
};

// A composer's field is one line high until its text takes more.
const WideClusterBox kWideClusterBoxes[] = {
    {"text view one line high", [] { return new TextView(QRectF(10, 60, 175, 36)); }},
    {"text view", [] { return new TextView(QRectF(10, 60, 280, 120)); }},
    {"one-line box", [] { return new TextField(QRectF(10, 60, 280, 40)); }},
};

QWidget *wideClusterEditorArea(View *box)
{
    if (auto *field = qobject_cast<TextField *>(box))
        return field->editor();
    return static_cast<TextView *>(box)->editor()->viewport();
}

QRect wideClusterCaret(View *box)
{
    if (auto *field = qobject_cast<TextField *>(box))
        return field->editor()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    return static_cast<TextView *>(box)->editor()->cursorRect();
}

class WideClusterShown : public testsupport::WindowTest {};

TEST_F(WideClusterShown, AChainOfPeopleShowsClippedToItsLineWithTheCaretAfterIt)
{
    const QString chain = QStringList(2000, QStringLiteral("👩")).join(QChar(0x200D));
    for (const WideClusterBox &kind : kWideClusterBoxes) {
        for (const bool pasted : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (pasted ? ", pasted" : ", set"));
            const std::unique_ptr<View> box(kind.make());
            window->addSubview(box.get());
            testsupport::spin();
            ASSERT_TRUE(dynamic_cast<TextInput *>(box.get())->becomeFirstResponder());
            if (pasted)
                testsupport::pasteSeconds(box.get(), chain);
            else if (auto *field = qobject_cast<TextField *>(box.get()))
                field->setText(chain);
            else
                static_cast<TextView *>(box.get())->setText(chain);
            testsupport::drawWindowOf(box.get());
            ASSERT_TRUE(testsupport::editorText(box.get()) == chain);
            QWidget *area = wideClusterEditorArea(box.get());
            const QImage shot = area->grab().toImage();
            testsupport::screenshot(area, QStringLiteral("wide-cluster-%1-%2").arg(kind.name).arg(pasted));
            // A person's face and hair are strong colours, which no text and no caret has.
            EXPECT_GT(testsupport::saturatedPixels(shot, shot.rect()), 200) << "the box shows nothing of its text";
            const QRect caret = wideClusterCaret(box.get());
            EXPECT_TRUE(area->rect().contains(caret.center())) << "the caret stands out of sight";
            EXPECT_LT(caret.top(), caret.height()) << "the caret is not on the chain's line";
        }
    }
}

} // namespace
