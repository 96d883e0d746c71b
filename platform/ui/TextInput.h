#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QEvent;
class QKeyEvent;
class QWidget;

namespace platform {

class View;

// What the keyboard asks of a text input (text field or text view), and what the two kinds
// share: the Qt editor inside that holds the text and the focus, the first-responder state
// and the hand-over of the keyboard.
class TextInput {
public:
    enum class ReturnKey { Default, Go, Next, Done, Send, Search, Join };
    enum class KeyboardType { Default, Ascii, NumberPad, PhonePad, EmailAddress, DecimalPad };

    virtual ~TextInput();
    virtual bool becomeFirstResponder() = 0;
    virtual bool resignFirstResponder() = 0;
    virtual void returnKeyPressed() = 0;
    bool isFirstResponder() const { return m_first; }
    ReturnKey returnKeyType() const { return m_returnKey; }
    void setReturnKeyType(ReturnKey key) { m_returnKey = key; }
    // Which keyboard the box asks for: the keyboard draws it while the box is editing.
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }

    // The keys of the drawn keyboard: text typed at the caret, as a person's typing (the
    // delegate is asked), and the delete key. Nothing reaches a box a person cannot see.
    void insertText(const QString &text);
    void deleteBackward();

    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    void setTextColor(const QColor &color);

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

    // Where a caret Qt put at `position` of `text` stands on whole clusters: where it is, or
    // at the end of its cluster when it moved forward (a selection's end) and at the start
    // when it moved back. Qt's caret steps go by its grapheme finder, which splits a flag
    // after an emoji (see TextClusters).
    static int wholeClusterPosition(QStringView text, int position, bool forward);

    // The emoji that ⌫ (backward) or Delete (forward) at `caret` of `text` takes whole: a flag,
    // a ZWJ sequence, a keycap, a toned emoji, one with its selector, a tag sequence. Where the
    // character beside the caret is not an emoji the length is 0, and the editor's own step
    // is kept: a person corrects a combining mark or a vowel sign on its own.
    static Replacement wholeEmojiErased(QStringView text, int caret, bool forward);

protected:
    // `input` is the view that is this input; its editor is attached once it exists.
    explicit TextInput(View *input);
    void attachEditor(QWidget *editor);

    // The steps of gaining and of losing the keyboard that follow the delegate's consent.
    void takeKeyboard(const QString &text);
    void giveUpKeyboard();
    // Focus arriving at the editor makes the input first responder and focus leaving it
    // resigns it, except when a pop-up or another window only borrows the focus; a first
    // responder that comes on display takes the focus; Tab and Shift+Tab hand the keyboard to
    // the next or previous box of the window. Answers whether the editor must not see the
    // event.
    bool followEditorEvent(QEvent *event);
    // Whether a person sees the box: on display, and not under a screen presented over the
    // one that holds it. Only such a box takes keys, whatever holds Qt's focus.
    bool isInSight() const;

    // The text as last accepted, against which the next edit is put to the delegate.
    QString m_lastText;
    // Set while the input puts back a refused edit, which is no edit of the person's.
    bool m_reverting = false;

    // The edit from `before` to `after` as the delegate is asked about it: the whole emoji
    // that ⌫ or Delete is taking, where comparing the texts could find the same letters
    // elsewhere (a toned thumb before a plain one).
    Replacement editReplacement(const QString &before, const QString &after) const;
    // The emoji ⌫ or Delete is taking whole, while the editor takes the key (in its places).
    const std::optional<Replacement> &erasing() const { return m_erasing; }

private:
    void moveToNeighbour(bool forward);
    // ⌫ or Delete beside an emoji: the emoji is selected and the key handed to the editor,
    // which takes it as one edit that undo puts back. Answers whether the key was handled.
    bool eraseWholeEmoji(QKeyEvent *key);

    // The emoji being erased, in the editor's text, while its key is handled.
    std::optional<Replacement> m_erasing;

    View *m_input;
    QWidget *m_editor = nullptr;
    bool m_first = false;
    ReturnKey m_returnKey = ReturnKey::Default;
    KeyboardType m_keyboardType = KeyboardType::Default;
};

} // namespace platform
