#pragma once

#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/DelegatePointer.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <QStringList>

#include <functional>

namespace platform {

class Button;
class Label;
class Window;

// The phone's alert: a title, a message and a row (or column) of buttons in a white box in
// the middle of the screen, over a dimmed screen, in a window of the alert level that
// takes every touch while it is up. Button indexes: the cancel button is 0 when there is
// one, the other buttons follow in the order given. A tap reports the index to the
// delegate and to the click handler, then the alert goes. After show() the alert belongs
// to its window and is deleted once dismissed; a caller need not keep it.
class AlertView : public View {
    Q_OBJECT
public:
    using ClickHandler = std::function<void(AlertView &alert, int buttonIndex)>;

    AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate = nullptr,
              const QString &cancelButtonTitle = {}, const QStringList &otherButtonTitles = {});
    ~AlertView() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString message() const { return m_message; }
    void setMessage(const QString &message);

    void setDelegate(AlertViewDelegate *delegate) { m_delegate = delegate; }
    AlertViewDelegate *delegate() const { return m_delegate.get(); }
    void setClickHandler(ClickHandler handler) { m_handler = std::move(handler); }

    int addButtonWithTitle(const QString &title);
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    QString buttonTitleAtIndex(int index) const { return m_buttonTitles.value(index); }
    QStringList buttonTitles() const { return m_buttonTitles; }
    int cancelButtonIndex() const { return m_cancelIndex; }
    int firstOtherButtonIndex() const;

    void show();
    bool isShowing() const { return m_showing; }
    // Closes the alert as if the button had been tapped, without reporting the tap itself.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated = true);
    // A person's tap on a button: reports it, then closes.
    void clickButtonAtIndex(int buttonIndex);
    Button *buttonAtIndex(int index) const;

    // Alerts on screen now, back to front.
    static QList<AlertView *> visibleAlerts();

protected:
    void layoutSubviews() override;

private:
    void build();
    QRectF boxRect() const;

    QString m_title;
    QString m_message;
    QStringList m_buttonTitles;
    int m_cancelIndex = -1;
    DelegatePointer<AlertViewDelegate> m_delegate;
    ClickHandler m_handler;
    QPointer<Window> m_window;
    bool m_showing = false;
    bool m_dismissing = false;

    View *m_box = nullptr;
    Label *m_titleLabel = nullptr;
    Label *m_messageLabel = nullptr;
    QList<Button *> m_buttons;
    QList<View *> m_separators;
    qreal m_boxHeight = 0;
};

} // namespace platform
