#include "platform/ui/TextInput.h"

#include "platform/ui/EmojiText.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextClusters.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace platform {

TextInput::TextInput(View *input)
    : m_input(input)
{
}

TextInput::~TextInput()
{
    // A screen that goes while its input holds the keyboard takes the keyboard down too.
    if (m_first)
        Keyboard::shared().inputResignedFirstResponder(m_input);
}

void TextInput::attachEditor(QWidget *editor)
{
    m_editor = editor;
}

// Both editors (QLineEdit and QPlainTextEdit) publish the placeholder as this property.
QString TextInput::placeholder() const
{
    return m_editor->property("placeholderText").toString();
}

void TextInput::setPlaceholder(const QString &placeholder)
{
    m_editor->setProperty("placeholderText", placeholder);
}

void TextInput::setTextColor(const QColor &color)
{
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Text, color);
    m_editor->setPalette(palette);
}

void TextInput::takeKeyboard(const QString &text)
{
    m_first = true;
    m_lastText = text;
    if (!m_editor->hasFocus())
        m_editor->setFocus(Qt::OtherFocusReason);
    Keyboard::shared().inputBecameFirstResponder(m_input);
}

void TextInput::giveUpKeyboard()
{
    m_first = false;
    // Also while the window is not active: it would hand the focus back to the editor, and with
    // it the keyboard, as soon as it is active again.
    m_editor->clearFocus();
    Keyboard::shared().inputResignedFirstResponder(m_input);
}

void TextInput::insertText(const QString &text)
{
    // The input takes typed text as a commit of the input method, which it hands to its editor.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(m_input, &commit);
}

void TextInput::deleteBackward()
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(m_editor, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(m_editor, &release);
}

bool TextInput::isInSight() const
{
    if (!m_input->isVisibleOnScreen())
        return false;
    Window *window = m_input->window();
    QWidget *screen = m_input;
    while (screen->parentWidget() != window)
        screen = screen->parentWidget();
    // Presented screens are layers of the window above the one they cover.
    const QRect box(m_input->mapTo(window, QPoint(0, 0)), m_input->rect().size());
    const QObjectList &layers = window->children();
    for (qsizetype i = layers.indexOf(screen) + 1; i < layers.size(); ++i) {
        auto *over = qobject_cast<View *>(layers.at(i));
        if (over && over->isVisibleOnScreen() && over->geometry().contains(box))
            return false;
    }
    return true;
}

bool TextInput::followEditorEvent(QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::InputMethod) && !isInSight()) {
        // Qt may leave its focus on a box whose screen has gone or is covered: its keys would go
        // into a box the person cannot see.
        return true;
    }
    if (event->type() == QEvent::Show && m_first && !m_editor->hasFocus()) {
        // A screen's will-appear step runs before its view joins the window, so an input made
        // first responder there got the keyboard but not the focus, which the move into the
        // window took away: the typing goes to it once it is on display.
        m_editor->setFocus(Qt::OtherFocusReason);
    } else if (event->type() == QEvent::KeyPress && m_first) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            // Qt would walk its own focus chain, and the box it lands on would not be the
            // first responder; the move goes through the same steps as a tap instead.
            moveToNeighbour(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        return eraseWholeEmoji(key);
    } else if (event->type() == QEvent::FocusIn && !m_first) {
        // Qt hands the focus on by itself as well: to the first box of a window that becomes
        // active, or the next one when the focused widget hides. A phone opens the keyboard only
        // for a tap, a key of the keyboard or the app's own call, so such focus is given back,
        // before the editor shows a caret that no key would reach.
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::ActiveWindowFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::PopupFocusReason:
            m_editor->clearFocus();
            return true;
        default:
            becomeFirstResponder();
            break;
        }
    } else if (event->type() == QEvent::FocusOut && m_first) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            resignFirstResponder();
    }
    return false;
}

void TextInput::moveToNeighbour(bool forward)
{
    Window *window = m_input->window();
    if (!window)
        return;
    // The boxes a person could tap now, in reading order: top to bottom, then left to right.
    const auto tappable = [window](View *view, const TextInput *input) {
        if (!input->isInSight() || !view->isEnabled())
            return false;
        for (QWidget *w = view; w && w != window; w = w->parentWidget()) {
            if (auto *v = qobject_cast<View *>(w); v && !v->userInteractionEnabled())
                return false;
        }
        return true;
    };
    QList<View *> boxes;
    for (View *view : window->findChildren<View *>()) {
        const auto *input = dynamic_cast<TextInput *>(view);
        if (input && (view == m_input || tappable(view, input)))
            boxes.append(view);
    }
    const auto place = [window](View *view) { return view->convertRectToView(view->bounds(), window).topLeft(); };
    std::stable_sort(boxes.begin(), boxes.end(), [&](View *a, View *b) {
        const QPointF pa = place(a), pb = place(b);
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    const qsizetype count = boxes.size();
    const qsizetype at = boxes.indexOf(m_input);
    // Past the last box the walk starts again at the first, as a desktop's dialogs do; a box
    // that refuses to begin editing is passed over.
    for (qsizetype step = 1; step < count; ++step) {
        View *next = boxes.at(((at + (forward ? step : -step)) % count + count) % count);
        if (dynamic_cast<TextInput *>(next)->becomeFirstResponder())
            return;
    }
}

QString TextInput::returnKeyTitle(ReturnKey key)
{
    switch (key) {
    case ReturnKey::Go: return QStringLiteral("前往");
    case ReturnKey::Next: return QStringLiteral("下一项");
    case ReturnKey::Done: return QStringLiteral("完成");
    case ReturnKey::Send: return QStringLiteral("发送");
    case ReturnKey::Search: return QStringLiteral("搜索");
    case ReturnKey::Join: return QStringLiteral("加入");
    case ReturnKey::Default: break;
    }
    return QStringLiteral("换行");
}

TextInput::Replacement TextInput::replacement(const QString &before, const QString &after)
{
    int prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    int suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix
           && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return {prefix, int(before.size()) - prefix - suffix, after.mid(prefix, after.size() - prefix - suffix)};
}

int TextInput::wholeClusterPosition(QStringView text, int position, bool forward)
{
    // The kit's walk follows Qt's finder except inside a run of regional indicators, so only
    // a caret between two of them can stand inside a cluster; the walk, which reads the text
    // from its start, is left out for every other caret move.
    if (!TextClusters::isRegionalIndicatorAt(text, position - 2) || !TextClusters::isRegionalIndicatorAt(text, position))
        return position;
    const qsizetype before = TextClusters::boundaryAtOrBefore(text, position);
    if (before == position || !forward)
        return int(before);
    TextClusters walk(text.mid(before));
    return int(before + walk.next());
}

TextInput::Replacement TextInput::wholeEmojiErased(QStringView text, int caret, bool forward)
{
    const Replacement kept{caret, 0, {}};
    if (forward ? caret >= text.size() : caret <= 0)
        return kept;
    Replacement erased = kept;
    if (forward) {
        erased.length = int(TextClusters::clusterEnd(text, caret)) - caret;
    } else {
        const qsizetype from = TextClusters::sureStartBefore(text, caret);
        TextClusters walk(text.mid(from, caret - from));
        qsizetype start = 0;
        for (qsizetype end = walk.next(); end > 0 && end < caret - from; end = walk.next())
            start = end;
        erased.position = int(from + start);
        erased.length = caret - erased.position;
    }
    const QList<EmojiText::Range> emoji = EmojiText::clusters(text.mid(erased.position, erased.length).toString());
    if (emoji.size() != 1 || emoji.first().length != erased.length)
        return kept;
    return erased;
}

bool TextInput::eraseWholeEmoji(QKeyEvent *key)
{
    // The keys both editors take as one step back or forward; with Ctrl a word goes, as Qt
    // deletes it.
    const bool backward = key->key() == Qt::Key_Backspace && !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    const bool forward = key->matches(QKeySequence::Delete);
    if ((!backward && !forward) || m_editor->property("readOnly").toBool())
        return false;
    auto *line = qobject_cast<QLineEdit *>(m_editor);
    auto *plain = qobject_cast<QPlainTextEdit *>(m_editor);
    QTextCursor cursor = plain ? plain->textCursor() : QTextCursor();
    if (line ? line->hasSelectedText() : cursor.hasSelection())
        return false;
    // A text view's character never reaches over a line break: its block is looked at alone.
    const QString text = line ? line->text() : cursor.block().text();
    const int offset = line ? 0 : cursor.block().position();
    const int caret = line ? line->cursorPosition() : cursor.positionInBlock();
    const Replacement erased = wholeEmojiErased(text, caret, forward);
    if (erased.length == 0)
        return false;
    // The caret stays where it is and the other end of the selection takes in the emoji.
    const int anchor = forward ? caret + erased.length : erased.position;
    if (line) {
        line->setSelection(anchor, caret - anchor);
    } else {
        cursor.setPosition(offset + anchor);
        cursor.setPosition(offset + caret, QTextCursor::KeepAnchor);
        plain->setTextCursor(cursor);
    }
    m_erasing = Replacement{offset + erased.position, erased.length, {}};
    static_cast<QObject *>(m_editor)->event(key);
    m_erasing.reset();
    return true;
}

TextInput::Replacement TextInput::editReplacement(const QString &before, const QString &after) const
{
    if (m_erasing) {
        const qsizetype at = m_erasing->position;
        const QStringView was(before);
        const QStringView now(after);
        if (now.size() == was.size() - m_erasing->length && now.left(at) == was.left(at)
            && now.mid(at) == was.mid(at + m_erasing->length))
            return *m_erasing;
    }
    return replacement(before, after);
}

} // namespace platform
