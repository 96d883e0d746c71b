#pragma once

#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/ChoiceView.h"
#include "platform/ui/DelegatePointer.h"

#include <functional>

namespace platform {

class Label;

// The phone's alert: a title, a message and a row (or column) of buttons in a white box in
// the middle of the screen, over a dimmed screen, in a window of the alert level that
// takes every touch while it is up. Button indexes: the cancel button is 0 when there is
// one, the other buttons follow in the order given. A tap reports the index to the
// delegate and to the click handler, then the alert goes. A title or message may come from a
// server: the alert keeps and shows only its head (TextBound), and its box stays on the screen.
class AlertView : public ChoiceView {
    Q_OBJECT
public:
    using ClickHandler = std::function<void(AlertView &alert, int buttonIndex)>;

    AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate = nullptr,
              const QString &cancelButtonTitle = {}, const QStringList &otherButtonTitles = {});

    void setTitle(const QString &title);
    QString message() const { return m_message; }
    void setMessage(const QString &message);

    void setDelegate(AlertViewDelegate *delegate) { m_delegate = delegate; }
    AlertViewDelegate *delegate() const { return m_delegate.get(); }
    void setClickHandler(ClickHandler handler) { m_handler = std::move(handler); }

    int addButtonWithTitle(const QString &title);
    int firstOtherButtonIndex() const;

    void show();

    // Alerts on screen now, back to front.
    static QList<AlertView *> visibleAlerts();

protected:
    void layoutSubviews() override;
    void reportClick(int buttonIndex) override;
    void reportDismissal(int buttonIndex) override;
    void animateOut(const std::function<void()> &done) override;

private:
    void build();
    QRectF boxRect() const;

    QString m_message;
    DelegatePointer<AlertViewDelegate> m_delegate;
    ClickHandler m_handler;

    View *m_box = nullptr;
    Label *m_titleLabel = nullptr;
    Label *m_messageLabel = nullptr;
    QList<View *> m_separators;
    qreal m_boxHeight = 0;
};

} // namespace platform
