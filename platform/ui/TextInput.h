#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace platform {

// What the keyboard asks of a text input (text field or text view).
class TextInput {
public:
    enum class ReturnKey { Default, Go, Next, Done, Send, Search, Join };
    enum class KeyboardType { Default, Ascii, NumberPad, PhonePad, EmailAddress, DecimalPad };

    virtual ~TextInput() = default;
    virtual bool becomeFirstResponder() = 0;
    virtual bool resignFirstResponder() = 0;
    virtual bool isFirstResponder() const = 0;
    virtual void returnKeyPressed() = 0;
    virtual ReturnKey returnKeyType() const = 0;

    // The return key's label on the Chinese keyboard.
    static QString returnKeyTitle(ReturnKey key);

    // An edit from `before` to `after` as one replacement: `length` characters at
    // `position` became `text` (what lies between the common start and the common end).
    struct Replacement {
        int position = 0;
        int length = 0;
        QString text;
    };
    static Replacement replacement(const QString &before, const QString &after);

protected:
    // The colour of the typed text in an editor widget.
    static void applyTextColor(QWidget *editor, const QColor &color);
};

} // namespace platform
