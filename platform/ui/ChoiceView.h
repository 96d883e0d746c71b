#pragma once

#include "platform/ui/View.h"

#include <QPointer>
#include <QStringList>

#include <functional>

namespace platform {

class Button;
class Window;

// What alerts and action sheets share: buttons by index with the cancel button's index, the
// alert-level window each stands in while shown, a tap that is reported and then closes,
// and the list of those on screen. After presentation the view belongs to its window and
// is deleted once dismissed; a caller need not keep it.
class ChoiceView : public View {
    Q_OBJECT
public:
    ~ChoiceView() override;

    QString title() const { return m_title; }
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    QString buttonTitleAtIndex(int index) const { return m_buttonTitles.value(index); }
    QStringList buttonTitles() const { return m_buttonTitles; }
    int cancelButtonIndex() const { return m_cancelIndex; }
    Button *buttonAtIndex(int index) const { return m_buttons.value(index); }

    bool isShowing() const { return m_showing; }
    // A person's tap on a button: reports it, then closes.
    void clickButtonAtIndex(int buttonIndex);
    // Closes as if the button had been tapped, without reporting the tap itself.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated = true);

protected:
    // `traceKind` names the view in the UI trace ("alert", "actionsheet").
    ChoiceView(const QString &traceKind, const QString &title);

    // Puts the view into a window of its own named `windowName`, lays it out and counts it
    // as on screen; the caller animates it in.
    void present(const QString &windowName);
    // Views of class T on screen now, back to front.
    template <class T>
    static QList<T *> visible()
    {
        QList<T *> result;
        for (const QPointer<ChoiceView> &view : shown()) {
            if (T *typed = qobject_cast<T *>(view.data()); typed && view->m_showing)
                result << typed;
        }
        return result;
    }

    // The typed delegate's and click handler's part of a tap and of the dismissal; either
    // may delete the view.
    virtual void reportClick(int buttonIndex) = 0;
    virtual void reportDismissal(int buttonIndex) = 0;
    // Animates the view away, then calls `done`.
    virtual void animateOut(const std::function<void()> &done) = 0;

    QString m_title;
    QStringList m_buttonTitles;
    int m_cancelIndex = -1;
    QList<Button *> m_buttons;

private:
    static QList<QPointer<ChoiceView>> &shown();

    QString m_traceKind;
    QPointer<Window> m_window;
    bool m_showing = false;
    bool m_dismissing = false;
};

} // namespace platform
