#pragma once

#include <QString>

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
};

} // namespace platform
