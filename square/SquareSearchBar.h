#pragma once

#include "platform/ui/View.h"

#include <QPointer>

#include <functional>

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

// The 44 pt keyword bar of the square's search screens: a rounded field with the
// placeholder "搜索" and, while it is edited, a "取消" button that empties the field. The
// search key and "取消" both end the editing; `didEndEditing` then gets the text as it stands.
class SquareSearchBar : public platform::View {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 44;

    explicit SquareSearchBar(qreal width, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    platform::TextField *textField() const { return m_field; }
    platform::Button *cancelButton() const { return m_cancel; }
    bool showsCancelButton() const;

    // The cancel button's tap (the field empties and editing ends).
    void cancel();

    std::function<void(const QString &text)> didEndEditing;

private:
    void setShowsCancelButton(bool shows);

    QPointer<platform::TextField> m_field;
    QPointer<platform::Button> m_cancel;
};
