/*
 * Builds alerts through one private factory, make(), which the static show functions call with
 * different titles and buttons. Off the main thread, make() queues itself there and returns null;
 * on it, the alert is created, given its delegate and queued for showing.
 */
#include "core/foundation/UICustomAlertView.h"

#include "platform/foundation/Dispatch.h"

#include <QCoreApplication>

UICustomAlertView::UICustomAlertView(const QString &title, const QString &message, const QString &cancelButtonTitle,
                                     const QStringList &otherButtonTitles)
    : platform::AlertView(title, message, nullptr, cancelButtonTitle, otherButtonTitles)
{
}

QString UICustomAlertView::localized(const char *key)
{
    return QCoreApplication::translate("Localizable", key);
}

UICustomAlertView *UICustomAlertView::make(const QString &title, const QString &message, const QString &cancel,
                                           const QStringList &others, platform::AlertViewDelegate *delegate)
{
    if (!platform::Dispatch::isMainThread()) {
        // The texts are captured by value, since the caller may have returned before this runs.
        // The delegate is captured as a plain pointer and must still exist then.
        platform::Dispatch::main([=] { make(title, message, cancel, others, delegate); });
        return nullptr;
    }
    auto *alert = new UICustomAlertView(title, message, cancel, others);
    alert->setDelegate(delegate);
    alert->showOnMainThread();
    return alert;
}

UICustomAlertView *UICustomAlertView::showAlert(const QString &message)
{
    // Here "I Know" fills the cancel slot; the overloads with a button list leave the cancel title
    // empty and put it among the other buttons.
    return make(localized("Note"), message, localized("I Know"), {}, nullptr);
}

UICustomAlertView *UICustomAlertView::showAlert(const QString &title, const QString &message,
                                                const std::optional<QStringList> &buttons)
{
    // The default applies only when no list is given; an empty list is passed on as it is.
    return make(title, message, QString(), buttons.value_or(QStringList{localized("I Know")}), nullptr);
}

UICustomAlertView *UICustomAlertView::showAlertWithDelegate(platform::AlertViewDelegate *delegate, const QString &title,
                                                            const QString &content,
                                                            const std::optional<QStringList> &buttons)
{
    return make(title, content, QString(), buttons.value_or(QStringList{localized("I Know")}), delegate);
}

void UICustomAlertView::showOnMainThread()
{
    // The QPointer turns null if the alert is destroyed before its turn comes, and the isShowing()
    // test keeps two queued requests from showing it twice.
    QPointer<UICustomAlertView> self(this);
    platform::Dispatch::main([self] {
        if (self && !self->isShowing())
            self->show();
    });
}

void UICustomAlertView::setTarget(QObject *target, std::function<void(const QVariant &, const QVariant &)> action,
                                  const QVariant &param1, const QVariant &param2)
{
    // The target is held weakly: actionTarget() answers null once that object is destroyed.
    m_actionTarget = target;
    m_action = std::move(action);
    m_param1 = param1;
    m_param2 = param2;
}
