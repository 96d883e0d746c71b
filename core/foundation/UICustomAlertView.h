#pragma once

// Alerts that show themselves on the main thread's next turn, so a caller can still set
// the delegate. Widgets can only be made on the main thread: called from another thread, an
// operation makes and shows its alert there and answers null.

#include "platform/ui/AlertView.h"

#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class UICustomAlertView : public platform::AlertView {
    Q_OBJECT
public:
    UICustomAlertView(const QString &title, const QString &message, const QString &cancelButtonTitle = {},
                      const QStringList &otherButtonTitles = {});

    // "Note", with the one cancel button "I Know" (both looked up as localised texts).
    static UICustomAlertView *showAlert(const QString &message);
    // Each title becomes a button in order; without titles one "I Know" button.
    static UICustomAlertView *showAlert(const QString &title, const QString &message,
                                        const std::optional<QStringList> &buttons);
    static UICustomAlertView *showAlertWithDelegate(platform::AlertViewDelegate *delegate, const QString &title,
                                                    const QString &content, const std::optional<QStringList> &buttons);
    // Asks the main thread to show the alert, without waiting.
    void showOnMainThread();

    // Kept for a caller's own use; the alert itself never calls the action.
    void setTarget(QObject *target, std::function<void(const QVariant &, const QVariant &)> action,
                   const QVariant &param1, const QVariant &param2);
    QObject *actionTarget() const { return m_actionTarget; }
    QVariant actionParam1() const { return m_param1; }
    QVariant actionParam2() const { return m_param2; }

    static QString localized(const char *key);

private:
    static UICustomAlertView *make(const QString &title, const QString &message, const QString &cancel,
                                   const QStringList &others, platform::AlertViewDelegate *delegate);

    QPointer<QObject> m_actionTarget;
    std::function<void(const QVariant &, const QVariant &)> m_action;
    QVariant m_param1;
    QVariant m_param2;
};
