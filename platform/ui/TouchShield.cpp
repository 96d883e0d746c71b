#include "platform/ui/TouchShield.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace platform {

TouchShield &TouchShield::shared()
{
    // Never destroyed: it filters the application's events for as long as there are any.
    static auto *shield = new TouchShield;
    return *shield;
}

void TouchShield::watch()
{
    QCoreApplication *app = QCoreApplication::instance();
    TouchShield &shield = shared();
    if (!app || shield.m_installed)
        return;
    // On the application, not the window: the phone's window may be made after the movement
    // starts, and the application's filters see an event before the window does.
    app->installEventFilter(&shield);
    shield.m_installed = true;
}

void TouchShield::stopWatchingWhenIdle()
{
    if (!m_installed || m_swallowing || Animation::holdsTouches())
        return;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    m_installed = false;
}

bool TouchShield::holdsPressAt(const QPointF &pos)
{
    QWidget *display = Screen::main().display();
    QWidget *hit = display->childAt(pos.toPoint());
    return Animation::touchesHeldAt(hit ? hit : display);
}

bool TouchShield::eventFilter(QObject *watched, QEvent *event)
{
    // Only what reaches the phone's window: the widgets hear of a press only after Qt has
    // moved the focus for it. The pointer alone decides: every object of the application
    // passes through here, the web engine's own among them, and those are not ours to call.
    QWindow *phone = Screen::main().displayWindow();
    if (!phone || watched != phone) {
        stopWatchingWhenIdle();
        return false;
    }
    const QEvent::Type type = event->type();
    bool swallow = false;
    switch (type) {
    case QEvent::MouseButtonPress:
        m_swallowing = holdsPressAt(static_cast<QMouseEvent *>(event)->position());
        swallow = m_swallowing;
        break;
    case QEvent::TouchBegin: {
        const auto *touch = static_cast<QTouchEvent *>(event);
        m_swallowing = !touch->points().isEmpty() && holdsPressAt(touch->points().constFirst().position());
        swallow = m_swallowing;
        break;
    }
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::TouchUpdate:
        swallow = m_swallowing;
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        swallow = m_swallowing;
        m_swallowing = false;
        break;
    case QEvent::Wheel:
        swallow = holdsPressAt(static_cast<QWheelEvent *>(event)->position());
        break;
    default:
        break;
    }
    if (swallow)
        event->accept();
    stopWatchingWhenIdle();
    return swallow;
}

} // namespace platform
