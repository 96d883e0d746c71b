#pragma once

#include "platform/ui/TextInput.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace platform {

// Where the keys of the drawn keyboard stand for the keyboard type a box asks for, as a phone
// places them: the letters (the numbers and the symbols behind its 123 and #+= keys), the same
// with @ and . beside the space for a mail address, and the digit pads of a number, a phone
// number or a decimal number, which fill the panel in four rows of three.
//
//     const auto keys = KeyboardLayout::keys(TextInput::KeyboardType::NumberPad,
//                                            KeyboardLayout::firstPage(TextInput::KeyboardType::NumberPad),
//                                            false, QSizeF(320, 216), QStringLiteral("完成"));
class KeyboardLayout {
public:
    enum class Page { Letters, Numbers, Symbols, Digits, PhoneSymbols };

    struct Key {
        enum class Kind { Character, Space, Delete, Shift, Page, Return };
        Kind kind = Kind::Character;
        QRectF rect;
        // What the key shows, and what it types (a character key and the space).
        QString label;
        QString text;
        // The letters printed under a digit of a digit pad.
        QString caption;
        // Where a page key leads.
        Page page = Page::Letters;
    };

    static Page firstPage(TextInput::KeyboardType type);
    // The digit pads fill the panel with flat keys between hairlines; the other pages have
    // rounded keys on the grey panel.
    static bool isPadPage(Page page) { return page == Page::Digits || page == Page::PhoneSymbols; }
    // `shifted` puts the letters in upper case; `returnTitle` labels the return key, which the
    // digit pads do not have.
    static QList<Key> keys(TextInput::KeyboardType type, Page page, bool shifted, const QSizeF &size,
                           const QString &returnTitle);
};

} // namespace platform
