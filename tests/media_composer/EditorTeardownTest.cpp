// Every kind of text box going while a person is in it: deleted focused, in the middle of a
// composed (pinyin) word, holding a selection, and with its screen popped by a server's answer
// that comes while the word is composed. QWidget's destructor clears the focus after the box's
// own destructor has run, and the editor's focus-out must then reach none of the box's own
// handlers: under the sanitizers a handler that runs there reads freed members.

#include "core/SettingData.h"
#include "media/composer/QVDismissiveTextView.h"
#include "media/composer/QVMessageInputView.h"
#include "square/SquareSearchBar.h"

#include "platform/net/HttpRequest.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

#include "support/FakeServer.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using platform::TextField;
using platform::TextInput;
using platform::TextView;
using platform::View;

enum class BoxKind { Line, RoundedWithClear, Password, Search, TextView, Composer };
enum class BoxGoes { Focused, Composing, Selecting, PoppedByAnswer };

const char *boxKindName(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Line: return "one-line box";
    case BoxKind::RoundedWithClear: return "rounded box with a clear button";
    case BoxKind::Password: return "password box";
    case BoxKind::Search: return "search box";
    case BoxKind::TextView: return "text view";
    case BoxKind::Composer: return "composer";
    }
    return "";
}

const char *boxGoesName(BoxGoes way)
{
    switch (way) {
    case BoxGoes::Focused: return "deleted while focused";
    case BoxGoes::Composing: return "deleted while a word is composed";
    case BoxGoes::Selecting: return "deleted holding a selection";
    case BoxGoes::PoppedByAnswer: return "its screen popped by a server's answer";
    }
    return "";
}

// What the delegates of a box heard, kept by the screen that set them: a delegate reached after
// the screen has gone writes into freed memory.
struct HeardByScreen {
    std::vector<QString> events;
};

class ComposerDelegateOfScreen : public QVMessageInputViewTextDelegate {
public:
    explicit ComposerDelegateOfScreen(HeardByScreen &heard) : m_heard(heard) {}
    void textViewDidBeginEditing(TextView *) override { m_heard.events.push_back(QStringLiteral("begin")); }
    void textViewDidEndEditing(TextView *) override { m_heard.events.push_back(QStringLiteral("end")); }
    void textViewDidChange(TextView *) override { m_heard.events.push_back(QStringLiteral("change")); }

private:
    HeardByScreen &m_heard;
};

// A box of the kind inside `parent`, its delegates telling `heard`; answers the view to put in
// the screen and the box that takes the keyboard.
struct MadeBox {
    View *view = nullptr;
    View *input = nullptr;
};

MadeBox makeBox(BoxKind kind, HeardByScreen &heard, std::unique_ptr<ComposerDelegateOfScreen> &composerDelegate)
{
    const auto tellField = [&heard](TextField *field) {
        field->didBeginEditing = [&heard](TextField *) { heard.events.push_back(QStringLiteral("begin")); };
        field->didEndEditing = [&heard](TextField *) { heard.events.push_back(QStringLiteral("end")); };
    };
    switch (kind) {
    case BoxKind::Line:
    case BoxKind::RoundedWithClear:
    case BoxKind::Password: {
        auto *field = new TextField(QRectF(20, 120, 280, 40));
        if (kind == BoxKind::RoundedWithClear) {
            field->setBorderStyle(TextField::BorderStyle::RoundedRect);
            field->setClearButtonMode(TextField::ViewMode::WhileEditing);
        }
        field->setSecureTextEntry(kind == BoxKind::Password);
        tellField(field);
        return {field, field};
    }
    case BoxKind::Search: {
        auto *bar = new SquareSearchBar(320);
        bar->setFrame(QRectF(0, 64, 320, SquareSearchBar::kHeight));
        bar->didEndEditing = [&heard](const QString &) { heard.events.push_back(QStringLiteral("search ended")); };
        return {bar, bar->textField()};
    }
    case BoxKind::TextView: {
        auto *view = new TextView(QRectF(20, 120, 280, 120));
        view->didBeginEditing = [&heard](TextView *) { heard.events.push_back(QStringLiteral("begin")); };
        view->didEndEditing = [&heard](TextView *) { heard.events.push_back(QStringLiteral("end")); };
        view->didChange = [&heard](TextView *) { heard.events.push_back(QStringLiteral("change")); };
        return {view, view};
    }
    case BoxKind::Composer: {
        composerDelegate = std::make_unique<ComposerDelegateOfScreen>(heard);
        // The bar of the notices and replies, with its text field.
        SettingData::sharedSettingData().textViewType = 1;
        auto *bar = new QVMessageInputView(QRectF(0, 400, 320, QVMessageInputView::kStandardHeight), composerDelegate.get());
        return {bar, bar->textView()};
    }
    }
    return {};
}

// Text typed as a person types it: committed words, then `preedit` left composing at the caret.
void typeInto(View *input, const QString &committed, const QString &preedit)
{
    QInputMethodEvent commit;
    commit.setCommitString(committed);
    QCoreApplication::sendEvent(input, &commit);
    if (preedit.isEmpty())
        return;
    QInputMethodEvent composing(preedit, {{QInputMethodEvent::Cursor, int(preedit.size()), 1, QVariant()}});
    QCoreApplication::sendEvent(input, &composing);
}

void selectAllOf(View *input)
{
    if (auto *field = qobject_cast<TextField *>(input))
        field->editor()->selectAll();
    else if (auto *view = qobject_cast<TextView *>(input))
        view->editor()->selectAll();
}

QWidget *editorOf(View *input)
{
    if (auto *field = qobject_cast<TextField *>(input))
        return field->editor();
    return static_cast<TextView *>(input)->editor();
}

bool holdsSelection(View *input)
{
    if (auto *field = qobject_cast<TextField *>(input))
        return field->editor()->hasSelectedText();
    if (auto *view = qobject_cast<TextView *>(input))
        return view->editor()->textCursor().hasSelection();
    return false;
}

// A screen holding one box; it goes back when the server answers the request it made.
class BoxScreen : public platform::ViewController {
public:
    explicit BoxScreen(BoxKind kind) : m_kind(kind) {}
    ~BoxScreen() override
    {
        // What the delegates heard goes with the screen, as a screen's own state does.
        heard.reset();
    }

    void loadView() override
    {
        setView(new View(platform::Screen::main().bounds()));
        view()->setBackgroundColor(Qt::white);
        const MadeBox box = makeBox(m_kind, *heard, m_composerDelegate);
        view()->addSubview(box.view);
        input = box.input;
    }

    void askServer(const QUrl &url)
    {
        m_request = platform::HttpRequest::create(url);
        const QPointer<BoxScreen> self(this);
        m_request->setFinishedCallback([self](platform::HttpRequest &) {
            if (self && self->navigationController())
                self->navigationController()->popViewController(false);
        });
        m_request->startAsynchronous();
    }

    std::unique_ptr<HeardByScreen> heard = std::make_unique<HeardByScreen>();
    QPointer<View> input;

private:
    BoxKind m_kind;
    std::unique_ptr<ComposerDelegateOfScreen> m_composerDelegate;
    std::shared_ptr<platform::HttpRequest> m_request;
};

class EditorTeardownTest : public testsupport::WindowTest {};

TEST_F(EditorTeardownTest, ABoxGoingWhileAPersonIsInItRunsNoneOfItsHandlersAndTakesTheKeyboardDown)
{
    testsupport::FakeServer server;
    server.on("GET", "/answer", testsupport::FakeReply::json(R"({"code":200})"));
    const QString typed = QStringLiteral("你好😀🇨🇳👨‍👩‍👧‍👦1️⃣");
    const BoxKind kinds[] = {BoxKind::Line,      BoxKind::RoundedWithClear, BoxKind::Password,
                             BoxKind::Search,    BoxKind::TextView,         BoxKind::Composer};
    const BoxGoes ways[] = {BoxGoes::Focused, BoxGoes::Composing, BoxGoes::Selecting, BoxGoes::PoppedByAnswer};
    const qint64 barType = SettingData::sharedSettingData().textViewType;
    window->activateWindow();
    for (const BoxKind kind : kinds) {
        for (const BoxGoes way : ways) {
            SCOPED_TRACE(std::string(boxKindName(kind)) + ", " + boxGoesName(way));
            auto *root = new platform::ViewController;
            auto navigation = std::make_unique<platform::NavigationController>(root);
            window->setRootViewController(navigation.get());
            auto *screen = new BoxScreen(kind);
            navigation->pushViewController(screen, false);
            testsupport::spin();
            const QPointer<BoxScreen> alive(screen);
            const QPointer<View> input = screen->input;
            ASSERT_TRUE(input);
            auto *textInput = dynamic_cast<TextInput *>(input.data());
            ASSERT_TRUE(textInput->becomeFirstResponder());
            // Qt's focus, which the destructor clears, is where a person's keys go.
            ASSERT_TRUE(testsupport::waitFor([&] { return editorOf(input)->hasFocus(); }));
            ASSERT_EQ(platform::Keyboard::shared().firstResponder(), input.data());
            // A box just tapped, one with a word begun and nothing else typed, and one whose text
            // is selected: the focus-out moves or settles the caret in each.
            if (way == BoxGoes::Composing || way == BoxGoes::PoppedByAnswer)
                typeInto(input, QString(), QStringLiteral("ni"));
            if (way == BoxGoes::Selecting) {
                typeInto(input, typed, QString());
                selectAllOf(input);
                ASSERT_TRUE(holdsSelection(input));
            }
            if (way == BoxGoes::PoppedByAnswer) {
                screen->askServer(QUrl(server.url(QStringLiteral("/answer"))));
                ASSERT_TRUE(testsupport::waitFor([&] { return !alive; }, std::chrono::seconds(10)));
            } else {
                // The box goes alone, its screen and the screen's delegates staying.
                delete input.data();
                EXPECT_FALSE(input);
            }
            EXPECT_TRUE(testsupport::waitFor([] { return !platform::Keyboard::shared().isVisible(); }));
            EXPECT_EQ(platform::Keyboard::shared().firstResponder(), nullptr);
            window->setRootViewController(nullptr);
            navigation.reset();
            testsupport::spin();
        }
    }
    SettingData::sharedSettingData().textViewType = barType;
}

} // namespace
