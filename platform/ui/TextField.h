#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/EmojiText.h"
#include "platform/ui/TextInput.h"

#include <QFont>
#include <QInputMethodEvent>
#include <QList>
#include <QPointer>
#include <QTextLayout>

#include <functional>
#include <memory>

class QLineEdit;

namespace platform {

// A one-line text input: placeholder, secure entry, return key, first responder with the
// soft keyboard, and the delegate questions and answers a phone's text field has.
class TextField : public Control, public TextInput {
    Q_OBJECT
public:
    enum class BorderStyle { None, Line, RoundedRect };
    // When an accessory of the field shows; an empty field never shows its clear button.
    enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };

    explicit TextField(QWidget *parent = nullptr);
    explicit TextField(const QRectF &frame, QWidget *parent = nullptr);
    ~TextField() override;

    QString text() const;
    void setText(const QString &text);
    QFont font() const;
    void setFont(const QFont &font);
    void setTextAlignment(Qt::Alignment alignment);
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    void setBorderStyle(BorderStyle style);
    // A view shown inside the field on the left (an icon), always.
    void setLeftView(View *view);
    // The grey circled cross at the right end that empties the field; the text stops short
    // of it while it shows.
    ViewMode clearButtonMode() const { return m_clearMode; }
    void setClearButtonMode(ViewMode mode);
    Control *clearButton() const { return m_clear; }

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void returnKeyPressed() override;

    // Delegate questions and answers; unset questions answer yes.
    std::function<bool(TextField *)> shouldBeginEditing;
    std::function<void(TextField *)> didBeginEditing;
    std::function<bool(TextField *)> shouldEndEditing;
    std::function<void(TextField *)> didEndEditing;
    std::function<bool(TextField *)> shouldReturn;
    // Asked before an edit replaces `length` characters at `position` with `replacement`.
    std::function<bool(TextField *, int position, int length, const QString &replacement)> shouldChangeCharacters;
    // Asked when the clear button is tapped: yes empties the field (reported as an edit) and
    // leaves it editing; no leaves everything as it is, for a screen that clears its own way.
    std::function<bool(TextField *)> shouldClear;

    QLineEdit *editor() const { return m_edit; }

protected:
    void layoutSubviews() override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void init();
    void edited(const QString &now);
    void updateClearButton();
    void clearTapped();
    // `sent`: the editor has the formats already, only the pictures' layout is made anew.
    void formatEmoji(bool sent = false);
    void keepCaretOnClusters(int from, int to);
    void drawEmojiPictures(QPainter &painter, const QRectF &area);
    // The emoji formats of `text` as attributes of an input method's event that leaves the
    // caret at `caret` with `preedit` composed there; `laidOut` and `emoji` take the formats and
    // the emoji at their places in the editor's layout.
    QList<QInputMethodEvent::Attribute> emojiAttributes(const QString &text, int caret, const QString &preedit,
                                                        QList<QTextLayout::FormatRange> *laidOut = nullptr,
                                                        QList<EmojiText::Range> *emoji = nullptr) const;
    // Hands an input method's event (a commit, a paste, a text set) to the editor, a commit cut
    // to the length limit at a whole character and with the emoji formats of the text it
    // leaves; takeInputWhole answers that text (null when the event went as it came).
    void takeInput(QInputMethodEvent &input);
    QString takeInputWhole(QInputMethodEvent &input);
    // Whether `event` of the editor brings text in (a paste by keys, the middle button or the
    // menu, a drop, a key's text that does not fit) and was taken through takeInput.
    bool takesTextEntering(QEvent *event);
    // `text` entered at the caret as a commit, over the selection.
    void enterWhole(const QString &text);

    QLineEdit *m_edit;
    QFont m_font;
    Control *m_clear;
    QPointer<View> m_leftView;
    ViewMode m_clearMode = ViewMode::Never;
    bool m_secure = false;
    // The input method's text being composed at the caret, with its own attributes, which
    // the emoji formats are sent along with.
    QString m_preedit;
    QList<QInputMethodEvent::Attribute> m_preeditAttributes;
    bool m_emojiFormatted = false;
    // The line as the editor lays it out with the emoji formats, composed text and all, and
    // its emoji, for drawing their pictures over it.
    std::unique_ptr<QTextLayout> m_emojiLayout;
    QString m_emojiLaidOut;
    QList<EmojiText::Range> m_emoji;
    bool m_formatting = false;
    bool m_takingInput = false;
};

} // namespace platform
