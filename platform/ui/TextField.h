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
#include <utility>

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
    // The most UTF-16 units the field holds.
    int maxLength() const { return m_maxLength; }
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
    void changed();
    // The editor holds a line far longer than the box shows only around the caret (and the
    // selection), as wide as a few boxes: Qt lays out, measures and draws the whole line it holds
    // at every key. The rest is kept here, and the editor's window moves along with the caret.
    void placeWindow(const QString &whole, qsizetype from, qsizetype to, qsizetype caret, qsizetype anchor);
    // The window around the places from `low` to `high` of `whole`, as [from, to).
    std::pair<qsizetype, qsizetype> windowAround(const QString &whole, qsizetype low, qsizetype high) const;
    // Where a walk from `position` of `whole` by whole characters, forward or back, has passed
    // about `width` points of them (no further than a bound in units, which a run of
    // characters without width reaches first).
    qsizetype walkWidth(QStringView whole, qsizetype position, qreal width, bool forward) const;
    // Moves the window once the caret or the selection nears an end of it that hides text, or
    // the editor holds much more than the window it was given; asked after each change.
    void keepWindow();
    // After the window moved, the line is scrolled so that the caret stands where it stood, at
    // `x` in the editor.
    void keepCaretAt(int x);
    int caretX() const;
    void askKeepWindow();
    // Before a key that reaches past the window (to an end of the line, a word's end, all of
    // it), the editor is given all of the line on that side. Answers whether it took the key.
    bool revealFor(QKeyEvent *key);
    void reveal(bool back, bool forward);
    // Sets the editor's text (a window of the line) as a text is set: not laid out once with
    // its emoji in the colour font.
    void showInEditor(const QString &shown);
    // The text was set whole (by the app, the clear button): no window, no history of ours.
    void forgetWindow();
    // Undo and redo of a windowed line: the editor's own history is lost whenever its window
    // moves, so each step keeps the line as it was before it (shared strings, no copy).
    void stepHistory(bool back);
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

    int m_maxLength = 0;
    QString m_hiddenBefore;
    QString m_hiddenAfter;
    // The editor's text after the last change seen.
    QString m_shown;
    // Within these many units of an end of the window that hides text the caret brings the
    // window along; past this many units the editor's text is cut to a window again.
    qsizetype m_lowMark = 0;
    qsizetype m_highMark = 0;
    qsizetype m_shownMost = 0;
    bool m_windowing = false;
    bool m_windowAsked = false;
    struct FieldLine {
        QString before;
        QString shown;
        QString after;
        qsizetype caret = 0;
        qsizetype anchor = 0;
    };
    QList<FieldLine> m_undo;
    QList<FieldLine> m_redo;
    // The history is ours from the first time the window moved until the app sets a text.
    bool m_ownHistory = false;
    // The editor's text before its last change, while the history is the editor's: the step a
    // history of ours starts with.
    QString m_shownBeforeChange;
    // What the last step was (a run of typing or of erasing goes back in one step) and where
    // the next change continues it.
    enum class FieldStep { None, Typing, Erasing, Other };
    FieldStep m_step = FieldStep::None;
    // The editor's selection as an event that may change the text reached it (-1: none): an
    // edit of a selection goes back to it selected.
    qsizetype m_selectedFrom = -1;
    qsizetype m_selectedTo = -1;
    qsizetype m_stepNext = -1;
};

} // namespace platform
