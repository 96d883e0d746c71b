#pragma once

#include "media/composer/QVDismissiveTextView.h"
#include "platform/ui/TextLayout.h"

// The composer's text field with a placeholder drawn while it is empty.
class QVMessageTextView : public QVDismissiveTextView {
    Q_OBJECT
public:
    explicit QVMessageTextView(const QRectF &frame, QWidget *parent = nullptr);

    QString placeholder() const { return m_placeholder; }
    // A placeholder longer than a line is cut to the line's characters less 8, with "...".
    void setPlaceholder(const QString &placeholder);
    static int maxCharactersPerLine();
    int numberOfLinesOfText() const;

protected:
    void drawContent(QPainter &painter) override;

private:
    QString m_placeholder;
    platform::TextLayout m_placeholderLayout;
};
