/*
 * Takes a choice view from its window to its dismissal: present() opens the window and lists the
 * view, and a click is traced, reported and then handed to the dismissal, which reports again and
 * closes the window. Reports may delete the view, so a guarded pointer is checked after each one.
 */
#include "platform/ui/ChoiceView.h"

#include "platform/ui/AlertLayer.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/Window.h"

namespace platform {

ChoiceView::ChoiceView(const QString &traceKind, const QString &title)
    : m_title(title)
    , m_traceKind(traceKind)
{
}

ChoiceView::~ChoiceView()
{
    shown().removeAll(QPointer<ChoiceView>(this));
    shown().removeAll(QPointer<ChoiceView>());
}

QList<QPointer<ChoiceView>> &ChoiceView::shown()
{
    static QList<QPointer<ChoiceView>> views;
    return views;
}

void ChoiceView::present(const QString &windowName)
{
    m_window = AlertLayer::open(this, windowName);
    layoutSubviews();
    m_showing = true;
    m_dismissing = false;
    shown().removeAll(QPointer<ChoiceView>());
    shown() << QPointer<ChoiceView>(this);
}

void ChoiceView::clickButtonAtIndex(int buttonIndex)
{
    if (!m_showing || m_dismissing || buttonIndex < 0 || buttonIndex >= numberOfButtons())
        return;
    UiTrace::shared().record(m_traceKind + QStringLiteral(".click"), m_buttonTitles.at(buttonIndex), {m_title});
    QPointer<ChoiceView> self(this);
    reportClick(buttonIndex);
    if (self)
        dismissWithClickedButtonIndex(buttonIndex, true);
}

void ChoiceView::dismissWithClickedButtonIndex(int buttonIndex, bool animated)
{
    if (!m_showing || m_dismissing)
        return;
    // Set before the animation starts, so a tap or second dismissal during it is turned away.
    m_dismissing = true;
    QPointer<ChoiceView> self(this);
    auto finish = [self, buttonIndex] {
        if (!self)
            return;
        // The view is off the list before the report, so a delegate asking for the visible views
        // no longer gets it.
        self->m_showing = false;
        shown().removeAll(QPointer<ChoiceView>(self.data()));
        self->reportDismissal(buttonIndex);
        if (self)
            AlertLayer::close(self->m_window);
    };
    if (!animated) {
        finish();
        return;
    }
    animateOut(finish);
}

} // namespace platform
