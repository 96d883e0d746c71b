#include "platform/ui/TouchShield.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Window.h"

#include <QMouseEvent>

namespace platform {

TouchShield::TouchShield(Window *window)
    : QWidget(window)
{
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

TouchShield *TouchShield::of(const Window *window)
{
    return window ? window->findChild<TouchShield *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

TouchShield *TouchShield::coverForTransition(Window *window)
{
    if (!window || !Animation::animationsEnabled())
        return nullptr;
    TouchShield *shield = of(window);
    if (!shield)
        shield = new TouchShield(window);
    ++shield->m_covers;
    shield->setGeometry(window->rect());
    // Above whatever the transition has just put into the window.
    shield->raise();
    shield->show();
    return shield;
}

void TouchShield::release()
{
    if (m_covers > 0 && --m_covers == 0)
        hide();
}

void TouchShield::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void TouchShield::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void TouchShield::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void TouchShield::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

} // namespace platform
