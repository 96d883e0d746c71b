/*
 * Keeps a single overlay view and moves it in and out of the app's first window. Being locked is
 * not stored as a flag: it means that the overlay has a superview. Each lock that finds a window
 * also listens for the notification that releases it, and unlocking ends that listening.
 */
#include "app/UILockView.h"

#include "core/AppNotifications.h"
#include "core/foundation/ObjectKit.h"
#include "platform/ui/Application.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

UILockView &UILockView::shared()
{
    static UILockView *instance = new UILockView;
    return *instance;
}

UILockView::UILockView()
    : m_viewLock(new platform::View(QRectF()))
{
    m_viewLock->setBackgroundColor(QColor(0, 0, 0, int(0.6 * 255)));
    m_viewLock->setUserInteractionEnabled(true);
}

void UILockView::lockWholeView()
{
    if (!m_viewLock)
        return;
    // Taking the overlay out first lets a repeated lock put it on top again, in whichever window
    // is first now.
    m_viewLock->removeFromSuperview();
    const QList<platform::Window *> windows = platform::Application::shared().windows();
    if (windows.isEmpty())
        return;
    platform::Window *first = windows.first();
    // A square of the longer side covers both orientations: a 320 by 480 window gets 480 by 480.
    const double side = qMax(first->frame().width(), first->frame().height());
    m_viewLock->setFrame(QRectF(0, 0, side, side));
    first->addSubview(m_viewLock);
    m_viewLock->setVisible(true);
    platform::UiTrace::shared().record(QStringLiteral("lock"), QString());
    ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, AppNotifications::TouchAPNStatusBar,
                                           [this](const platform::Notification &) { unlockWholeView(); });
}

void UILockView::lockWholeViewWithColor(const QColor &color)
{
    if (m_viewLock)
        m_viewLock->setBackgroundColor(color);
    lockWholeView();
}

void UILockView::unlockWholeView()
{
    // Asked before the overlay is removed, since afterwards isLocked would answer false.
    if (isLocked())
        platform::UiTrace::shared().record(QStringLiteral("lock.end"), QString());
    if (m_viewLock) {
        m_viewLock->removeFromSuperview();
        // Without a parent the overlay is not deleted along with the window, so the next lock can
        // use it again.
        m_viewLock->setParent(nullptr);
    }
    ObjectKit::hxUnwatchObjectEvent(this, nullptr, AppNotifications::TouchAPNStatusBar);
}

bool UILockView::isLocked() const
{
    return m_viewLock && m_viewLock->superview() != nullptr;
}
