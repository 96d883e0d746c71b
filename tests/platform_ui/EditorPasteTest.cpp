// Whatever a person pastes into a box, the box keeps it (cut only at its own length limit, and
// there at a whole character) and answers at once: a paste and the keys after it cost what the
// same box costs with as many Chinese characters, and a text twice as long costs about twice.
#include "QtPrinters.h"

#include "support/PastedText.h"
#include "support/WindowTest.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <QApplication>

#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct PasteEditorKind {
    const char *name;
    std::function<View *()> make;
};

TextField *pasteTestRoundedField(const QRectF &frame)
{
    auto *field = new TextField(frame);
    field->setBorderStyle(TextField::BorderStyle::RoundedRect);
    field->setBackgroundColor(Qt::white);
    field->setTextAlignment(Qt::AlignLeft);
    return field;
}

// As the screens set them up.
const PasteEditorKind kPasteEditors[] = {
    {"text view", [] { return new TextView(QRectF(20, 100, 280, 120)); }},
    {"one-line box", [] { return new TextField(QRectF(20, 100, 280, 40)); }},
    {"search box",
     [] {
         TextField *field = pasteTestRoundedField(QRectF(10, 46, 300, 35));
         field->setPlaceholder(QStringLiteral("搜索"));
         field->setClearButtonMode(TextField::ViewMode::Always);
         return field;
     }},
    {"name box",
     [] {
         TextField *field = pasteTestRoundedField(QRectF(10, 10, 300, 37));
         field->setClearButtonMode(TextField::ViewMode::WhileEditing);
         return field;
     }},
    {"password box",
     [] {
         auto *field = new TextField(QRectF(20, 100, 280, 40));
         field->setSecureTextEntry(true);
         return field;
     }},
};

// UTF-16 units pasted to see how a paste's cost grows (a one-line box keeps only its limit of twice as many).
constexpr int kPasteGrowthUnits = 30000;
// A paste twice as long may cost this much more, not the four times of a cost that grows with
// the square of the length.
constexpr double kPasteGrowthBound = 3.0;
// A paste may cost this much more than as much Chinese in the same box, and a key after it this
// much more than a key after the Chinese (each times what the shaper's own work on the text
// costs).
constexpr double kPastePasteBound = 6.0;
constexpr double kPasteKeyBound = 3.0;
// Below this a cost is too small to weigh (the clock's grain, a stray allocation).
constexpr double kPasteFloorSeconds = 0.004;

class EditorPaste : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        QWidget *display = Screen::main().display();
        ASSERT_TRUE(testsupport::waitFor([display] { return display->isActiveWindow(); }));
    }

    std::unique_ptr<View> editing(const PasteEditorKind &kind)
    {
        std::unique_ptr<View> box(kind.make());
        window->addSubview(box.get());
        testsupport::spin();
        EXPECT_TRUE(dynamic_cast<TextInput *>(box.get())->becomeFirstResponder());
        return box;
    }

    // The least of two pastes of `text` into fresh boxes of `kind`: the other one met a stray cost.
    double pasteCost(const PasteEditorKind &kind, const QString &text)
    {
        double least = 1e9;
        for (int i = 0; i < 2; ++i)
            least = std::min(least, testsupport::pasteSeconds(editing(kind).get(), text));
        return std::max(least, kPasteFloorSeconds);
    }
};

TEST_F(EditorPaste, EachBoxKeepsAPasteWholeAndAnswersAtOnce)
{
    const auto chinese = testsupport::chineseTwin;
    for (const PasteEditorKind &editor : kPasteEditors) {
        for (const testsupport::PastedKind &kind : testsupport::pastedKinds()) {
            SCOPED_TRACE(std::string(editor.name) + " × " + kind.name);
            // How the cost grows, and against Chinese, first at a size today's boxes take in
            // moments: where either fails, the whole paste would hold the test for minutes.
            const int unit = kind.stacked ? 1 : int(kind.piece.size());
            const int n = kPasteGrowthUnits / unit;
            const double once = pasteCost(editor, kind.text(n));
            const double twice = pasteCost(editor, kind.text(2 * n));
            const double twinTwice = pasteCost(editor, chinese(kind.text(2 * n)));
            EXPECT_LT(twice, kPasteGrowthBound * once) << "a paste of " << n << " and of " << 2 * n;
            const double pasteBound = kPastePasteBound * kind.shaping;
            EXPECT_LT(twice, pasteBound * twinTwice) << "a paste of " << 2 * n << ", and as much Chinese";
            if (twice >= kPasteGrowthBound * once || twice >= pasteBound * twinTwice)
                continue;

            const std::unique_ptr<View> box = editing(editor);
            const QString text = kind.text(kind.count);
            const double paste = testsupport::pasteSeconds(box.get(), text);
            const QString kept = kind.kept(kind.count, testsupport::editorLimit(box.get()));
            EXPECT_TRUE(testsupport::editorText(box.get()) == kept)
                << "kept " << testsupport::editorText(box.get()).size() << " units of the paste's " << text.size()
                << ", not " << kept.size();
            const double key = std::min(testsupport::keySeconds(box.get()), testsupport::keySeconds(box.get()));
            // A text set from the server (a name) is kept as a paste is.
            const std::unique_ptr<View> set = editing(editor);
            if (auto *field = qobject_cast<TextField *>(set.get())) {
                field->setText(text);
                EXPECT_TRUE(field->text() == kept) << "set, kept " << field->text().size() << " units, not " << kept.size();
            }

            // The twin: the same box given as much Chinese, line for line.
            const std::unique_ptr<View> twin = editing(editor);
            const double twinPaste = std::max(testsupport::pasteSeconds(twin.get(), chinese(kept)), kPasteFloorSeconds);
            const double twinKey =
                std::max(std::min(testsupport::keySeconds(twin.get()), testsupport::keySeconds(twin.get())), kPasteFloorSeconds);
            EXPECT_LT(paste, pasteBound * twinPaste) << "the whole paste";
            EXPECT_LT(key, kPasteKeyBound * kind.shaping * twinKey) << "a key after it";
        }
    }
}

} // namespace
