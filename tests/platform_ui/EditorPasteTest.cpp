// Whatever a person pastes into a box, the box keeps it (cut only at its own length limit, and
// there at a whole character) and answers at once: a paste and the keys after it cost what the
// same box costs with as many Chinese characters, and a text four times as long costs about four times.
#include "QtPrinters.h"

#include "support/PastedText.h"
#include "support/WindowTest.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <QApplication>
#include <QPaintEvent>
#include <QRegion>

#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>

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

// UTF-16 units of the longer paste that shows how a paste's cost grows, against a
// testsupport::kGrowthFactor of them; a box with a length limit takes as many as it keeps.
constexpr int kPasteGrowthUnits = 60000;
// A paste may cost this much more than as much Chinese in the same box, and a key after it this
// much more than a key after the Chinese (each times what the shaper's own work on the text
// costs).
constexpr double kPastePasteBound = 6.0;
constexpr double kPasteKeyBound = 3.0;
// Below this a cost is too small to weigh (the clock's grain, a stray allocation).
constexpr double kPasteFloorSeconds = 0.004;

class PasteEditorTest : public testsupport::WindowTest {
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

    // A fresh box of `kind` pasted one `piece` more than its limit keeps.
    std::unique_ptr<View> filled(const PasteEditorKind &kind, const QString &piece)
    {
        std::unique_ptr<View> box = editing(kind);
        const auto *field = static_cast<TextField *>(box.get());
        testsupport::pasteSeconds(box.get(), piece.repeated(int(field->maxLength() / piece.size()) + 1));
        return box;
    }

    // The least of a few turns of `measure` in `box` and in `twin`, each shown alone with the
    // focus: the window's frame draws every box it holds.
    static std::vector<double> inTurns(View *box, View *twin, const std::function<double(View *)> &measure,
                                       int turns = testsupport::kCostTurns)
    {
        const auto alone = [&measure](View *in, View *away) {
            away->hide();
            in->show();
            EXPECT_TRUE(dynamic_cast<TextInput *>(in)->becomeFirstResponder());
            // What the box put off to after its events (its window moved along) is none of the
            // keys' cost.
            testsupport::spin();
            return measure(in);
        };
        return testsupport::leastOfTurns({[&] { return alone(box, twin); }, [&] { return alone(twin, box); }}, turns);
    }

    // `key` pressed a few times in `in`, each key alone weighed: the window is drawn after each
    // outside the measure, and a key the box took is taken back by ⌫, weighed with it when
    // `weighBack`. The least of them (`least`) or their sum.
    static double keysAlone(View *in, int key, bool weighBack, bool least = false)
    {
        double seconds = least ? std::numeric_limits<double>::infinity() : 0;
        for (int i = 0; i < kKeysWeighed; ++i) {
            const qsizetype before = testsupport::editorText(in).size();
            double start = testsupport::threadSeconds();
            testsupport::pressKey(key);
            double spent = testsupport::threadSeconds() - start;
            testsupport::drawWindowOf(in);
            if (testsupport::editorText(in).size() != before) {
                start = testsupport::threadSeconds();
                testsupport::pressKey(Qt::Key_Backspace);
                if (weighBack)
                    spent += testsupport::threadSeconds() - start;
                testsupport::drawWindowOf(in);
            }
            seconds = least ? std::min(seconds, spent) : seconds + spent;
        }
        return seconds;
    }

    // Keys weighed in one measure, each taken back by ⌫, so that the box holds the same text.
    static constexpr int kKeysWeighed = 8;

    // A paste of `text` into a fresh box of `kind`, as a measure for testsupport::leastOfTurns.
    std::function<double()> pasteInto(const PasteEditorKind &kind, const QString &text)
    {
        return [this, &kind, text] { return testsupport::pasteSeconds(editing(kind).get(), text); };
    }
};

// A case of the table: a box of kPasteEditors and a kind of testsupport::pastedKinds(), each a
// test of its own (a process of its own in the suite's run, so the table's cases run side by side).
using PasteCase = std::tuple<int, int>;

class EditorPaste : public PasteEditorTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(EditorPaste, EachBoxKeepsAPasteWholeAndAnswersAtOnce)
{
    const auto chinese = testsupport::chineseTwin;
    const PasteEditorKind &editor = kPasteEditors[std::get<0>(GetParam())];
    const testsupport::PastedKind &kind = testsupport::pastedKinds().at(std::get<1>(GetParam()));
    SCOPED_TRACE(std::string(editor.name) + " × " + kind.name);
    // How the cost grows, and against Chinese, first at a size today's boxes take in
    // moments: where either fails, the whole paste would hold the test for minutes.
    const int unit = kind.stacked ? 1 : int(kind.piece.size());
    const auto room = std::min<qsizetype>(kPasteGrowthUnits, testsupport::editorLimit(editing(editor).get()));
    const int longer = int(kind.stacked ? room - 1 : room / unit);
    const int shorter = longer / testsupport::kGrowthFactor;
    const std::vector<double> least = testsupport::leastOfTurns(
        {testsupport::growthShorterSide(pasteInto(editor, kind.text(shorter))), pasteInto(editor, kind.text(longer)),
         pasteInto(editor, chinese(kind.text(longer)))},
        testsupport::kGrowthTurns);
    const double small = std::max(least[0] / testsupport::kGrowthFactor, kPasteFloorSeconds);
    const double large = std::max(least[1], kPasteFloorSeconds);
    const double twinLarge = std::max(least[2], kPasteFloorSeconds);
    const double growthBound = testsupport::kGrowthBound * small;
    EXPECT_LT(large, growthBound) << "a paste of " << shorter << " and of " << longer;
    const double shaping = testsupport::shapingCost(kind.text(longer), chinese(kind.text(longer)), editing(editor)->font(), kind.shaping);
    const double pasteBound = kPastePasteBound * shaping;
    EXPECT_LT(large, pasteBound * twinLarge) << "a paste of " << longer << ", and as much Chinese";
    if (large >= growthBound || large >= pasteBound * twinLarge)
        return;

    // The whole paste and a key after it, in a fresh box each turn, in turn with the twin: the
    // same box given as much Chinese, line for line.
    const QString text = kind.text(kind.count);
    const QString kept = kind.kept(kind.count, testsupport::editorLimit(editing(editor).get()));
    double key = std::numeric_limits<double>::infinity();
    double twinKey = key;
    const auto pasteThenKey = [&](const QString &pasted, double &leastKey, bool whole) {
        return std::function<double()>([&, pasted, whole] {
            const std::unique_ptr<View> box = editing(editor);
            const double paste = testsupport::pasteSeconds(box.get(), pasted);
            if (whole) {
                EXPECT_TRUE(testsupport::editorText(box.get()) == kept)
                    << "kept " << testsupport::editorText(box.get()).size() << " units of the paste's " << pasted.size()
                    << ", not " << kept.size();
            }
            leastKey = std::min(leastKey, testsupport::leastKeySeconds(box.get()));
            return paste;
        });
    };
    const std::vector<double> whole =
        testsupport::leastOfTurns({pasteThenKey(text, key, true), pasteThenKey(chinese(kept), twinKey, false)});
    const double paste = whole[0];
    const double twinPaste = std::max(whole[1], kPasteFloorSeconds);
    twinKey = std::max(twinKey, kPasteFloorSeconds);
    EXPECT_LT(paste, pasteBound * twinPaste) << "the whole paste";
    EXPECT_LT(key, kPasteKeyBound * shaping * twinKey) << "a key after it";

    // A text set from the server (a name) is kept as a paste is.
    const std::unique_ptr<View> set = editing(editor);
    if (auto *field = qobject_cast<TextField *>(set.get())) {
        field->setText(text);
        EXPECT_TRUE(field->text() == kept) << "set, kept " << field->text().size() << " units, not " << kept.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Each, EditorPaste,
                         ::testing::Combine(::testing::Range(0, int(std::size(kPasteEditors))),
                                            ::testing::Range(0, int(testsupport::pastedKinds().size()))),
                         [](const ::testing::TestParamInfo<PasteCase> &info) {
                             std::string name = std::string(kPasteEditors[std::get<0>(info.param)].name) + " "
                                                + testsupport::pastedKinds().at(std::get<1>(info.param)).name;
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

// A key in a one-line box may cost this much more than in the same box holding ten characters.
constexpr double kFieldKeyBound = 3.0;

using FieldKeyCost = PasteEditorTest;

// A key in a one-line box costs what it costs in the same box holding ten characters of the
// same kind, whatever the box holds up to its limit: only the line around the caret is laid
// out and drawn.
TEST_F(FieldKeyCost, AKeyCostsWhatItCostsInTenCharactersWhateverTheBoxHolds)
{
    for (const PasteEditorKind &editor : kPasteEditors) {
        if (!qobject_cast<TextField *>(std::unique_ptr<View>(editor.make()).get()))
            continue;
        for (const QString &piece : {QStringLiteral("a"), QStringLiteral("😀"), QStringLiteral("👨‍👩‍👧‍👦")}) {
            SCOPED_TRACE(std::string(editor.name) + " × " + piece.toStdString());
            const std::unique_ptr<View> box = filled(editor, piece);
            auto *field = static_cast<TextField *>(box.get());
            ASSERT_EQ(field->text().size(), field->maxLength() / piece.size() * piece.size());
            // Room for the key's letter.
            if (field->text().size() == field->maxLength())
                testsupport::pressKey(Qt::Key_Backspace);
            const QString full = field->text();
            const std::unique_ptr<View> twin = editing(editor);
            testsupport::pasteSeconds(twin.get(), piece.repeated(10));
            const std::vector<double> least = inTurns(box.get(), twin.get(), [](View *in) {
                double seconds = 0;
                for (int i = 0; i < kKeysWeighed; ++i) {
                    seconds += testsupport::keySeconds(in);
                    testsupport::pressKey(Qt::Key_Backspace);
                }
                return seconds;
            });
            EXPECT_TRUE(field->text() == full) << "the keys did not come and go whole";
            EXPECT_LT(least[0], kFieldKeyBound * least[1]) << "a key in " << full.size() << " units";
        }
    }
}

// What a window repaints by itself, as its updates fall due: the region of each paint its own
// events bring (a render of the whole window for a measure is none of it).
class RepaintedRegion : public QObject {
public:
    explicit RepaintedRegion(QWidget *window) : m_window(window) { window->installEventFilter(this); }
    QRegion region() const { return m_region; }
    void clear() { m_region = QRegion(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint)
            m_region += static_cast<QPaintEvent *>(event)->region();
        return false;
    }

private:
    QWidget *m_window;
    QRegion m_region;
};

// A refused key may cost this much more in a full box of emoji than in the same box full of
// letters, which refuses the same key at the same length.
constexpr double kRefusedKeyBound = 2.0;
// Turns of each box, one after the other, for the least refused key.
constexpr int kRefusedKeyTurns = 16;

// A key a full one-line box refuses changes nothing, so nothing of the line is laid out,
// formatted or drawn again: the window repaints the caret alone (a refused key once laid out
// and repainted the whole line: a held key in a box of families at its limit cost 25 ms a key),
// and the key costs what it costs in the same box full of letters. A password box shows no
// emoji.
TEST_F(FieldKeyCost, AKeyAFullBoxRefusesRepaintsTheCaretAloneAndCostsWhatItCostsInLetters)
{
    for (const PasteEditorKind &editor : kPasteEditors) {
        const std::unique_ptr<View> made(editor.make());
        auto *kind = qobject_cast<TextField *>(made.get());
        if (!kind || kind->isSecureTextEntry())
            continue;
        const std::unique_ptr<View> twin = filled(editor, QStringLiteral("a"));
        const QString letters = static_cast<TextField *>(twin.get())->text();
        ASSERT_EQ(letters.size(), kind->maxLength());
        for (const QString &piece : {QStringLiteral("😀"), QStringLiteral("👨‍👩‍👧‍👦")}) {
            SCOPED_TRACE(std::string(editor.name) + " × " + piece.toStdString());
            const std::unique_ptr<View> box = filled(editor, piece);
            auto *field = static_cast<TextField *>(box.get());
            // Filled up with letters, as a held key fills it.
            while (field->text().size() < field->maxLength())
                testsupport::pressKey(Qt::Key_A);
            const QString full = field->text();

            for (View *in : {box.get(), twin.get()}) {
                (in == box.get() ? twin : box)->hide();
                in->show();
                ASSERT_TRUE(dynamic_cast<TextInput *>(in)->becomeFirstResponder());
                testsupport::drawWindowOf(in);
                testsupport::spin();
                RepaintedRegion repainted(in->QWidget::window());
                for (int i = 0; i < 4; ++i) {
                    testsupport::pressKey(Qt::Key_A);
                    QCoreApplication::processEvents();
                }
                // The caret's own rectangle is a few points wide; the line is the box's width.
                const QRect painted = repainted.region().boundingRect();
                EXPECT_LE(painted.width(), in->width() / 8)
                    << (in == box.get() ? "emoji" : "letters") << ": a refused key repainted " << painted.width() << "×"
                    << painted.height() << " of a box " << in->width() << " wide";
            }

            // The least key of many turns: a refused key costs so little that a caret's blink
            // drawn during it, or a spell of the processor at a lower speed, would weigh more
            // than the key.
            const std::vector<double> least = inTurns(
                box.get(), twin.get(), [](View *in) { return keysAlone(in, Qt::Key_A, false, true); }, kRefusedKeyTurns);
            EXPECT_TRUE(field->text() == full) << "a key changed a full box";
            EXPECT_TRUE(static_cast<TextField *>(twin.get())->text() == letters) << "a key changed a full box of letters";
            EXPECT_LT(least[0], kRefusedKeyBound * least[1])
                << "a refused key in " << full.size() << " units: " << least[0] << " s, in letters " << least[1] << " s";
        }
    }
}

// A text view as the screens' boxes set it up (输入评语, 意见反馈, a leave note's reason, a
// moment's words): its delegate is asked about each edit and refuses a line break.
TextView *pasteTestAskingTextView()
{
    auto *view = new TextView(QRectF(20, 100, 280, 120));
    view->shouldChangeText = [](TextView *, int, int, const QString &replacement) {
        return replacement != QLatin1String("\n");
    };
    return view;
}

using AskingTextViewKeyCost = PasteEditorTest;

// A key in a text view whose delegate is asked about each edit costs what it costs in a text
// view that asks none holding the same text, whatever was pasted into both, and so does a key the
// delegate refuses: the edit is weighed and put back where it fell, never the text whole.
TEST_F(AskingTextViewKeyCost, AKeyAndARefusedKeyCostWhatTheyCostInABoxThatAsksNone)
{
    const PasteEditorKind asking{"asking text view", [] { return pasteTestAskingTextView(); }};
    const PasteEditorKind plain = kPasteEditors[0];
    const struct {
        const char *name;
        int key;
    } keys[] = {{"a letter", Qt::Key_A}, {"a line break, refused where asked", Qt::Key_Return}};
    // One paragraph of a million letters, clusters of many code points, many short paragraphs.
    const QList<QByteArray> weighed{"letters", "families", "lines"};
    for (const testsupport::PastedKind &kind : testsupport::pastedKinds()) {
        if (!weighed.contains(kind.name))
            continue;
        SCOPED_TRACE(kind.name);
        const QString whole = kind.text(kind.count);
        const std::unique_ptr<View> box = editing(asking);
        testsupport::pasteSeconds(box.get(), whole);
        const std::unique_ptr<View> twin = editing(plain);
        testsupport::pasteSeconds(twin.get(), whole);
        for (const auto &key : keys) {
            SCOPED_TRACE(key.name);
            // A key and the ⌫ that takes it back, or the key that was refused (an edit and its
            // undoing both).
            const std::vector<double> least =
                inTurns(box.get(), twin.get(), [&key](View *in) { return keysAlone(in, key.key, true); });
            EXPECT_TRUE(testsupport::editorText(box.get()) == whole) << "the keys did not come and go whole";
            EXPECT_LT(least[0], kPasteKeyBound * least[1]) << "a key after " << whole.size() << " units";
        }
    }
}

} // namespace
