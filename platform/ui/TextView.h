#pragma once

#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

#include <QColor>
#include <QFont>
#include <QTextCursor>
#include <QTextOption>

#include <functional>
#include <optional>

class QKeyEvent;
class QPlainTextEdit;
class QTextDocument;

namespace platform {

// A multi-line text input that scrolls its text: placeholder, editable flag, return key,
// first responder with the soft keyboard and the delegate hooks of a phone's text view.
class TextView : public View, public TextInput {
    Q_OBJECT
public:
    explicit TextView(QWidget *parent = nullptr);
    explicit TextView(const QRectF &frame, QWidget *parent = nullptr);
    ~TextView() override;

    QString text() const;
    void setText(const QString &text);
    // The text of `document` (an editor's of a text view) between two of its places, as the
    // view holds it: its long paragraphs are held as several blocks.
    static QString plainText(const QTextDocument *document, int from, int to);
    QFont font() const;
    void setFont(const QFont &font);
    QColor textColor() const;
    void setTextColor(const QColor &color);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    bool isSecureTextEntry() const { return false; }
    // The editor shows its lines no lower than this far above the view's bottom edge (where a
    // frame drawn over the view's edge starts).
    void setBottomInset(double inset);

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // The return key types a line break unless shouldChangeText refuses "\n".
    void returnKeyPressed() override;

    std::function<bool(TextView *)> shouldBeginEditing;
    std::function<void(TextView *)> didBeginEditing;
    std::function<void(TextView *)> didEndEditing;
    std::function<void(TextView *)> didChange;
    std::function<bool(TextView *, int position, int length, const QString &replacement)> shouldChangeText;

    QPlainTextEdit *editor() const { return m_edit; }

protected:
    void layoutSubviews() override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void init();
    void changed();
    // The edit that changed the text between the document's places `from` and `to`, as places of
    // the text before it (none where the text is the same).
    std::optional<Replacement> textChange(int from, int to) const;
    // Puts back what a refused edit replaced.
    void putBack(const Replacement &change);
    void keepCaretOnClusters();
    void keepWrapLinear(int position, int added);
    // Sets the editor's text, its long paragraphs cut into blocks.
    void setPlainText(const QString &text);
    // Cuts the blocks from the one at `from` to the one at `to` that grew too long.
    void keepBlocksShort(int from, int to);
    // Moves the breaks between the blocks of a paragraph, from the block before the one at `from`,
    // to where a line of the whole paragraph starts, so the paragraph wraps as one: to the end
    // of the part in view, or past `to` where a break already stands right.
    void alignPieces(int from, int to);
    // Aligns what is left unaligned below the part in view, as it comes into view.
    void alignPending();
    void markUnaligned(int from);
    // ⌫, Delete or an arrow at a break between two blocks of one paragraph steps over the break
    // first.
    void stepOverPieceBreak(QKeyEvent *key);
    // The editor's place of `position` in text().
    int documentPosition(int position) const;
    // How many blocks continue a paragraph, in all and up to the editor's place `position`.
    int breakCount() const;
    int breaksBefore(int position) const;

    QPlainTextEdit *m_edit;
    bool m_editable = true;
    // Where the caret stood before its last move.
    int m_caret = 0;
    // The span of the document the edits since the last change took (-1: none).
    int m_changedFrom = -1;
    int m_changedTo = -1;
    // Breaks of blocks from here on may stand inside a line of their paragraph (null: none).
    QTextCursor m_unaligned;
    bool m_aligning = false;
    // breakCount(), while the document holds as many blocks as then (-1: not counted).
    mutable int m_breaks = -1;
    mutable int m_breaksBlocks = 0;
    // How the editor wraps lines when no word is too long to wrap at its ends.
    QTextOption::WrapMode m_wordWrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
};

} // namespace platform
