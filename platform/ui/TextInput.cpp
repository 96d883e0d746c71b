#include "platform/ui/TextInput.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/View.h"

#include <QFocusEvent>
#include <QPalette>
#include <QVariant>
#include <QWidget>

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

void TextInput::followEditorFocus(QEvent *event)
{
    if (event->type() == QEvent::Show && m_first && !m_editor->hasFocus()) {
        // A screen's will-appear step runs before its view joins the window, so an input made
        // first responder there got the keyboard but not the focus, which the move into the
        // window took away: the typing goes to it once it is on display.
        m_editor->setFocus(Qt::OtherFocusReason);
    } else if (event->type() == QEvent::FocusIn && !m_first) {
        // Qt hands the focus on by itself as well: to the first box of a window that becomes
        // active, or the next one when the focused widget hides. A phone opens the keyboard only
        // for a tap or the app's own call, so such focus is given back.
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::ActiveWindowFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::PopupFocusReason:
            m_editor->clearFocus();
            break;
        default:
            becomeFirstResponder();
            break;
        }
    } else if (event->type() == QEvent::FocusOut && m_first) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            resignFirstResponder();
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

} // namespace platform
