#pragma once

// What a screen shows while it has nothing to show yet: a soft round mark and one line of
// text in the middle of the area it is given.

#include "platform/ui/TextLayout.h"
#include "platform/ui/View.h"

class EmptyStateView : public platform::View {
    Q_OBJECT
public:
    EmptyStateView(const QRectF &frame, const QString &text);
    QString text() const { return m_text; }

    // Adds one to `screen`'s view, filling it, with the given text.
    static EmptyStateView *addTo(platform::View *view, const QString &text);

protected:
    void drawContent(QPainter &painter) override;

private:
    QString m_text;
    platform::TextLayout m_textLayout;
};
