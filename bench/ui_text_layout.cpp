// What a text from the server costs the kit's text layout, whatever its length: a two-line
// label and a measure with no height bound, for a message of n = 100, 10,000 and 200,000
// characters of Latin, Chinese, emoji and one endless word in a narrow frame. A label lays out
// only what its lines show, so its time should stay flat in n; a measure stops at the layout's
// most characters, so its time stops growing there. BM_TextLayoutReplyLabel is the common
// case: a reply of a line or two with an emoji, laid out as a list row is filled.
// BM_TextLayoutJoinedPeople: a chain of 1,000 or 2,000 people (creatures, one kind a chain) a
// server joined with ZWJs into one cluster, in a wrapped label of 300 points, against its twin
// of the same creatures each on its own (joined:0); the chain should cost about what its twin
// costs.
// BM_EditorKeystroke types one key at the end of a text view and of a one-line box that hold
// `count` emoji (emoji:1) or as many Chinese characters in their place (emoji:0): a key
// should cost what the line around it costs, so the two should stay close.
// BM_ComposerKey types one key at the end of the composer as the chat screens build it (the bar,
// its growing field, the list above) holding a pasted text, and draws the window: a key should
// cost what the line around it costs, whatever the box holds. Each big text (1,000,000 letters
// as one word, 200,000 😀, 50,000 families) pairs with ten characters (text:0), and 3,000 😀
// (text:4) with 3,000 中 (text:5).
// BM_CommentBoxKey does as BM_ComposerKey in 教师点评's 输入评语 box, which asks its delegate about
// each edit: each big text pairs with ten characters (text:0).
// BM_FieldKey types one key at the end of the name editor's one-line box as the screen builds it
// (in its navigation bar, focused, its clear button showing) holding a pasted text, and draws the
// window: the box's limit of letters, of 😀 and of families each pairs with ten characters (text:0),
// and with ten of its own (text:4 for 😀, text:5 for families).
#include "bench/support/BenchMain.h"
#include "app/SetUserNameViewController.h"
#include "comments/PublishTeacherCommentViewController.h"
#include "core/SettingData.h"
#include "media/composer/QVDismissiveTextView.h"
#include "media/composer/QVMessageInputView.h"
#include "media/composer/QVMessagesViewController.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

QString benchServerText(int kind, int n)
{
    switch (kind) {
    case 0:
        return QString(n, QLatin1Char('x')).replace(QStringLiteral("xxxxxxx"), QStringLiteral("xxxxxx "));
    case 1:
        return QString(n, QChar(0x4E2D));
    case 2:
        return QStringLiteral("😀").repeated(n / 2);
    default:
        return QString(n, QLatin1Char('w'));
    }
}

const char *const kBenchTextKinds[] = {"latin", "chinese", "emoji", "endless_word"};

void BM_TextLayoutTwoLineLabel(benchmark::State &state)
{
    const QString text = benchServerText(int(state.range(0)), int(state.range(1)));
    QImage frame(560, 80, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        platform::Label label(QRectF(0, 0, 280, 40));
        label.setFont(platform::Font::system(14));
        label.setNumberOfLines(2);
        label.setText(text);
        QPainter painter(&frame);
        label.render(&painter);
    }
    state.SetLabel(kBenchTextKinds[state.range(0)]);
}
BENCHMARK(BM_TextLayoutTwoLineLabel)->ArgNames({"kind", "n"})->ArgsProduct({{0, 1, 2, 3}, {100, 10000, 200000}});

void BM_TextLayoutUnboundedMeasure(benchmark::State &state)
{
    const QString text = benchServerText(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        // A narrow frame: the most lines for the characters.
        const QSizeF size = platform::TextLayout::measure(text, platform::Font::system(14), 40, platform::TextLayout::Wrap::Word);
        benchmark::DoNotOptimize(size);
    }
    state.SetLabel(kBenchTextKinds[state.range(0)]);
}
BENCHMARK(BM_TextLayoutUnboundedMeasure)
    ->ArgNames({"kind", "n"})
    ->ArgsProduct({{0, 1, 2, 3}, {100, 10000, 200000}})
    ->Unit(benchmark::kMillisecond);

void BM_TextLayoutReplyLabel(benchmark::State &state)
{
    const QStringList replies = {QStringLiteral("谢谢王老师！在家我们也会继续鼓励他😍"), QStringLiteral("不客气，小宝进步很快"),
                                 QStringLiteral("我们家也要向小宝学习👍👍"), QStringLiteral("晓晓这周也很棒，吃饭不挑食了😂")};
    platform::Label label(QRectF(0, 0, 250, 40));
    label.setFont(platform::Font::system(14));
    label.setNumberOfLines(0);
    QImage frame(500, 80, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    qsizetype next = 0;
    for (auto _ : state) {
        label.setText(replies.at(next++ % replies.size()));
        QPainter painter(&frame);
        label.render(&painter);
    }
}
BENCHMARK(BM_TextLayoutReplyLabel);

void BM_TextLayoutJoinedPeople(benchmark::State &state)
{
    QImage frame(600, 800, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    int pass = 0;
    for (auto _ : state) {
        // Each pass a chain of another creature in another size, as a text seen for the first
        // time: nothing measured or drawn for an earlier pass serves it (63 creatures by 5 sizes).
        state.PauseTiming();
        const char32_t creature = U'\U0001F400' + char32_t(pass % 63);
        const QStringList people(int(state.range(0)), QString::fromUcs4(&creature, 1));
        const QString text = people.join(state.range(1) ? QChar(0x200D) : QChar(u' '));
        const qreal size = 12 + (pass / 63) % 5;
        ++pass;
        state.ResumeTiming();
        platform::Label label(QRectF(0, 0, 300, 400));
        label.setFont(platform::Font::system(size));
        label.setNumberOfLines(0);
        label.setText(text);
        QPainter painter(&frame);
        label.render(&painter);
    }
}
BENCHMARK(BM_TextLayoutJoinedPeople)
    ->ArgNames({"people", "joined"})
    ->ArgsProduct({{1000, 2000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

const char *const kBenchEditorKinds[] = {"text_view", "one_line_box"};

// One letter typed into `editor` and the window drawn into `frame`, as the next frame would be.
void benchTypeAndDraw(QWidget *editor, QWidget &window, QImage &frame)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(editor, &release);
    QCoreApplication::processEvents();
    QPainter painter(&frame);
    window.render(&painter);
}

void BM_EditorKeystroke(benchmark::State &state)
{
    const bool field = state.range(0) == 1;
    const int count = int(state.range(1));
    const bool emoji = state.range(2) == 1;
    const QString text = emoji ? QStringLiteral("😀").repeated(count) : QString(count, QChar(0x4E2D));
    platform::Window window;
    window.makeKeyAndVisible();
    QWidget *editor = nullptr;
    // What was typed is read from the box's whole text: a one-line box's editor holds only a
    // window around the caret.
    platform::TextField *line = nullptr;
    platform::TextView *area = nullptr;
    if (field) {
        auto *box = new platform::TextField(QRectF(10, 100, 300, 40));
        window.addSubview(box);
        box->setText(text);
        box->becomeFirstResponder();
        box->editor()->setCursorPosition(int(text.size()));
        editor = box->editor();
        line = box;
    } else {
        auto *box = new platform::TextView(QRectF(10, 100, 300, 200));
        window.addSubview(box);
        box->setText(text);
        box->becomeFirstResponder();
        box->editor()->moveCursor(QTextCursor::End);
        editor = box->editor();
        area = box;
    }
    QCoreApplication::processEvents();
    const qsizetype before = text.size();
    QImage frame(640, 960, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    benchTypeAndDraw(editor, window, frame);
    for (auto _ : state)
        benchTypeAndDraw(editor, window, frame);
    const QString typed = line ? line->text() : area->text();
    if (typed.size() <= before)
        state.SkipWithError("the keys did not reach the editor");
    state.SetLabel(kBenchEditorKinds[state.range(0)]);
}
BENCHMARK(BM_EditorKeystroke)
    ->ArgNames({"editor", "count", "emoji"})
    ->ArgsProduct({{0, 1}, {300, 3000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

class BenchChatDelegate : public QVMessagesViewDelegate {
public:
    void sendTextString() override {}
    void sendVoiceData() override {}
    int messageTypeForRowAtIndexPath(const platform::IndexPath &path) override { return path.row % 2; }
    int messageStyleForRowAtIndexPath(const platform::IndexPath &) override { return 0; }
    int messageMediaTypeForRowAtIndexPath(const platform::IndexPath &) override { return 0; }
    int avatarStyle() override { return 0; }
    int timestampPolicy() override { return 0; }
    int avatarPolicy() override { return 0; }
};

struct BenchComposerText {
    const char *name;
    QString piece;
    int count;
};

const BenchComposerText kBenchComposerTexts[] = {
    {"ten", QStringLiteral("a"), 10},
    {"letters", QStringLiteral("a"), 1000000},
    {"emoji", QStringLiteral("😀"), 200000},
    {"families", QStringLiteral("👨‍👩‍👧‍👦"), 50000},
    {"emoji3000", QStringLiteral("😀"), 3000},
    {"chinese3000", QStringLiteral("中"), 3000},
};

// A teacher's screen in `window`, made by `open`, whose text view (the one `open` returns) takes
// kind's text pasted as a person pastes it; each key is typed at its end and the window drawn.
void benchTextViewKey(benchmark::State &state, const std::function<platform::TextView *(platform::Window &)> &open)
{
    const BenchComposerText &kind = kBenchComposerTexts[state.range(0)];
    QTemporaryDir home;
    platform::Sandbox::setHome(home.path());
    platform::Sandbox::ensureLayout();
    SettingData::sharedSettingData().userType = UserTypeTeacher;
    platform::Window window;
    window.makeKeyAndVisible();
    platform::TextView *text = open(window);
    QCoreApplication::processEvents();
    text->becomeFirstResponder();
    QCoreApplication::processEvents();
    QWidget *editor = text->editor();
    QGuiApplication::clipboard()->setText(kind.piece.repeated(kind.count));
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::sendEvent(editor, &paste);
    QCoreApplication::processEvents();
    const qsizetype before = text->text().size();
    QImage frame(640, 1136, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    benchTypeAndDraw(editor, window, frame);
    for (auto _ : state)
        benchTypeAndDraw(editor, window, frame);
    if (before != kind.piece.size() * kind.count || text->text().size() <= before)
        state.SkipWithError("the paste or the keys did not reach the box");
    state.SetLabel(kind.name);
    window.setRootViewController(nullptr);
    SettingData::sharedSettingData().userType = UserTypeGuest;
}

void BM_ComposerKey(benchmark::State &state)
{
    BenchChatDelegate delegate;
    benchTextViewKey(state, [&delegate](platform::Window &window) {
        auto *chat = new QVMessagesViewController;
        chat->setDelegate(&delegate);
        window.setRootViewController(chat);
        chat->view();
        return chat->inputToolBarView()->textView();
    });
}
BENCHMARK(BM_ComposerKey)->ArgName("text")->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The one-line box keeps 32,767 UTF-16 units: the pastes fill it.
const BenchComposerText kBenchFieldTexts[] = {
    {"ten", QStringLiteral("a"), 10},
    {"letters", QStringLiteral("a"), 40000},
    {"emoji", QStringLiteral("😀"), 20000},
    {"families", QStringLiteral("👨‍👩‍👧‍👦"), 4000},
    {"ten_emoji", QStringLiteral("😀"), 10},
    {"ten_families", QStringLiteral("👨‍👩‍👧‍👦"), 10},
};

void BM_FieldKey(benchmark::State &state)
{
    const BenchComposerText &kind = kBenchFieldTexts[state.range(0)];
    platform::Window window;
    window.makeKeyAndVisible();
    auto *name = new SetUserNameViewController;
    window.setRootViewController(new platform::NavigationController(name));
    QCoreApplication::processEvents();
    platform::TextField *field = name->textField;
    field->becomeFirstResponder();
    QCoreApplication::processEvents();
    QWidget *editor = field->editor();
    // Pasted as a person pastes it.
    QGuiApplication::clipboard()->setText(kind.piece.repeated(kind.count));
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::sendEvent(editor, &paste);
    QCoreApplication::processEvents();
    const qsizetype pasted = field->text().size();
    const qsizetype expected = qMin<qsizetype>(kind.piece.size() * kind.count, field->maxLength());
    // Each key's letter is taken away again unweighed, so that every key finds room and the box
    // the same text; a box the paste filled to its limit gives up its last character first.
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    if (pasted == field->maxLength())
        QCoreApplication::sendEvent(editor, &erase);
    const qsizetype held = field->text().size();
    QImage frame(640, 1136, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    benchTypeAndDraw(editor, window, frame);
    const bool typed = field->text().size() == held + 1;
    QCoreApplication::sendEvent(editor, &erase);
    for (auto _ : state) {
        benchTypeAndDraw(editor, window, frame);
        state.PauseTiming();
        QCoreApplication::sendEvent(editor, &erase);
        state.ResumeTiming();
    }
    if (pasted < expected - kind.piece.size() || !typed || field->text().size() != held)
        state.SkipWithError("the paste or the keys did not reach the box");
    state.SetLabel(kind.name);
    window.setRootViewController(nullptr);
}
BENCHMARK(BM_FieldKey)->ArgName("text")->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_CommentBoxKey(benchmark::State &state)
{
    benchTextViewKey(state, [](platform::Window &window) {
        auto *comment = new PublishTeacherCommentViewController;
        window.setRootViewController(new platform::NavigationController(comment));
        return comment->noticeContent();
    });
}
BENCHMARK(BM_CommentBoxKey)->ArgName("text")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runWidgetBenchmarks(argc, argv);
}
