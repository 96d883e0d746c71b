#pragma once

#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

#include <QColor>
#include <QFont>
#include <QTextOption>

#include <functional>

class QPlainTextEdit;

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
    QFont font() const;
    void setFont(const QFont &font);
    QColor textColor() const;
    void setTextColor(const QColor &color);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    bool isSecureTextEntry() const { return false; }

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
    void keepCaretOnClusters();
    void keepWrapLinear(int position, int added);

    QPlainTextEdit *m_edit;
    bool m_editable = true;
    // Where the caret stood before its last move.
    int m_caret = 0;
    // How the editor wraps lines when no word is too long to wrap at its ends.
    QTextOption::WrapMode m_wordWrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
};

} // namespace platform
