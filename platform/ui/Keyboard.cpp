/*
 * Runs the soft keyboard as one shared object that follows the text input holding first responder.
 * Inputs report gaining and losing the role; the first gain slides a window with the key panel up,
 * and a loss that no other input takes over slides it down. Key presses travel back from the panel
 * to whichever input holds the role at that moment. Each slide posts a "will" notification before
 * it starts and a "did" one after it ends, unless a newer slide has begun meanwhile.
 */
#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/KeyboardPanel.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

#include <QTimer>

namespace platform {

const QString Keyboard::WillShowNotification = QStringLiteral("KeyboardWillShowNotification");
const QString Keyboard::DidShowNotification = QStringLiteral("KeyboardDidShowNotification");
const QString Keyboard::WillHideNotification = QStringLiteral("KeyboardWillHideNotification");
const QString Keyboard::DidHideNotification = QStringLiteral("KeyboardDidHideNotification");
const QString Keyboard::FrameBeginKey = QStringLiteral("KeyboardFrameBeginUserInfoKey");
const QString Keyboard::FrameEndKey = QStringLiteral("KeyboardFrameEndUserInfoKey");
const QString Keyboard::AnimationDurationKey = QStringLiteral("KeyboardAnimationDurationUserInfoKey");
const QString Keyboard::AnimationCurveKey = QStringLiteral("KeyboardAnimationCurveUserInfoKey");

namespace {
constexpr double kKeyboardSlideSeconds = 0.25;
// The curve number a phone reports for its keyboard slide.
constexpr int kCurve = 7;

TextInput *asInput(View *view)
{
    return dynamic_cast<TextInput *>(view);
}
} // namespace

Keyboard &Keyboard::shared()
{
    // Created on first use and never deleted, so no destructor runs during static teardown.
    static Keyboard *keyboard = new Keyboard;
    return *keyboard;
}

QRectF Keyboard::shownFrame() const
{
    // Read from the screen at each call, so the frame follows the current screen size: on a
    // 320x480 screen the keyboard starts at y 264.
    const QRectF screen = Screen::main().bounds();
    return QRectF(0, screen.height() - kHeight, screen.width(), kHeight);
}

QRectF Keyboard::hiddenFrame() const
{
    const QRectF screen = Screen::main().bounds();
    return QRectF(0, screen.height(), screen.width(), kHeight);
}

QRectF Keyboard::frame() const
{
    // The flag flips before the slide starts, so during a slide this is already the frame the
    // keyboard is heading for.
    return m_visible ? shownFrame() : hiddenFrame();
}

void Keyboard::post(const QString &name, const QRectF &from, const QRectF &to)
{
    NotificationCenter::defaultCenter().post(name, nullptr,
                                             {{FrameBeginKey, from},
                                              {FrameEndKey, to},
                                              {AnimationDurationKey, kKeyboardSlideSeconds},
                                              {AnimationCurveKey, kCurve}});
}

void Keyboard::inputBecameFirstResponder(View *input)
{
    // A repeated report from the same input changes nothing.
    if (m_responder == input)
        return;
    View *previous = m_responder;
    // Set before the old input resigns: its call to inputResignedFirstResponder() then finds
    // another responder recorded and returns without scheduling a hide.
    m_responder = input;
    // Only one input holds the keyboard: the previous one gives it up, the keyboard stays.
    if (TextInput *old = asInput(previous); old && old->isFirstResponder())
        old->resignFirstResponder();
    // Set once more in case resigning changed the responder on its way.
    m_responder = input;
    if (TextInput *now = asInput(input)) {
        // Comes before the panel lookup because the first show() creates the window and the panel
        // in it.
        show();
        if (m_window) {
            if (auto *panel = m_window->findChild<KeyboardPanel *>()) {
                panel->setReturnTitle(TextInput::returnKeyTitle(now->returnKeyType()));
                panel->setKeyboardType(now->keyboardType());
            }
        }
    }
}

void Keyboard::inputResignedFirstResponder(View *input)
{
    // A late report from an input that has already been replaced must not take the keyboard from
    // its successor.
    if (m_responder != input)
        return;
    m_responder = nullptr;
    // Another input may take over in the same turn (focus moving on); hide only if none does.
    QTimer::singleShot(0, this, [this] {
        if (!m_responder)
            hide();
    });
}

bool Keyboard::endEditing()
{
    TextInput *input = asInput(m_responder);
    // With no input holding the keyboard there is nothing to end, which counts as success.
    return !input || input->resignFirstResponder();
}

View *Keyboard::view() const
{
    return m_window;
}

void Keyboard::pressReturn()
{
    if (TextInput *input = asInput(m_responder))
        input->returnKeyPressed();
}

void Keyboard::show()
{
    if (m_visible)
        return;
    // Built at the first show and reused afterwards; until then view() returns null.
    if (!m_window) {
        m_window = new Window(hiddenFrame());
        // Above the app's overlay windows (they sit a few levels over the status bar), below alerts.
        m_window->setWindowLevel(WindowLevel::StatusBar + 100);
        auto *panel = new KeyboardPanel;
        panel->setFrame(QRectF(0, 0, hiddenFrame().width(), kHeight));
        panel->onReturn = [this] { pressReturn(); };
        // The callbacks look up the responder at each press, so one panel serves every input in
        // turn without being wired again.
        panel->onText = [this](const QString &text) {
            if (TextInput *input = asInput(m_responder))
                input->insertText(text);
        };
        panel->onDelete = [this] {
            if (TextInput *input = asInput(m_responder))
                input->deleteBackward();
        };
        m_window->addSubview(panel);
    }
    // Flag and generation change before the notification goes out, so an observer that asks for
    // isVisible() or frame() gets the new state.
    m_visible = true;
    const quint64 generation = ++m_generation;
    post(WillShowNotification, hiddenFrame(), shownFrame());
    // Placed off the bottom edge before it is unhidden, so the slide starts from there.
    m_window->setFrame(hiddenFrame());
    m_window->setHidden(false);
    QPointer<Window> window = m_window;
    const QRectF target = shownFrame();
    Animation::animate(kKeyboardSlideSeconds, [window, target] { window->setFrame(target); }, [this, generation](bool) {
        // A later show or hide owns the notifications now.
        if (generation == m_generation)
            post(DidShowNotification, hiddenFrame(), shownFrame());
    });
}

void Keyboard::hide()
{
    if (!m_visible)
        return;
    m_visible = false;
    // Outdates the completion of a show still sliding: if show() took generation 1 and this takes
    // 2, the show's completion sees the mismatch and posts nothing.
    const quint64 generation = ++m_generation;
    post(WillHideNotification, shownFrame(), hiddenFrame());
    QPointer<Window> window = m_window;
    const QRectF target = hiddenFrame();
    Animation::animate(kKeyboardSlideSeconds, [window, target] {
        if (window)
            window->setFrame(target);
    }, [this, window, generation](bool) {
        // If the keyboard was shown again during the slide, hiding the window now would take away
        // the one in use.
        if (generation != m_generation)
            return;
        if (window)
            window->setHidden(true);
        post(DidHideNotification, shownFrame(), hiddenFrame());
    });
}

} // namespace platform
