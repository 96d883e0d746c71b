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
    if (m_editor->hasFocus())
        m_editor->clearFocus();
    Keyboard::shared().inputResignedFirstResponder(m_input);
}

void TextInput::followEditorFocus(QEvent *event)
{
    if (event->type() == QEvent::FocusIn && !m_first) {
        becomeFirstResponder();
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
