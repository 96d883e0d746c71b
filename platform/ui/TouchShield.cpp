#include "platform/ui/TouchShield.h"

#include "platform/ui/Animation.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace platform {

namespace {
// Beyond the slide's own time: the frame that ends it may come a little late.
constexpr int kTouchShieldSlackMs = 250;

bool touchShieldIsTouch(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}
} // namespace

TouchShield &TouchShield::shared()
{
    // Never destroyed: it filters the application's events for as long as there are any.
    static auto *shield = new TouchShield;
    return *shield;
}

std::function<void()> TouchShield::coverWhileSliding(Window *window, View *moving, double seconds)
{
    if (!window || !moving || !Animation::animationsEnabled() || !QCoreApplication::instance())
        return [] {};
    TouchShield &shield = shared();
    const quint64 id = shield.m_nextId++;
    const int ms = int(seconds * 1000 * Animation::speedFactor()) + kTouchShieldSlackMs;
    shield.m_covers.append(Cover{window, moving, QDeadlineTimer(ms), id});
    if (!shield.m_installed) {
        QCoreApplication::instance()->installEventFilter(&shield);
        shield.m_installed = true;
    }
    return [id] { shared().end(id); };
}

void TouchShield::end(quint64 id)
{
    m_covers.removeIf([id](const Cover &cover) { return cover.id == id; });
    prune();
}

void TouchShield::prune()
{
    m_covers.removeIf([](const Cover &cover) {
        return !cover.window || !cover.moving || cover.moving->window() != cover.window || cover.until.hasExpired();
    });
    if (m_covers.isEmpty() && m_installed) {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
        m_installed = false;
    }
}

bool TouchShield::keepsOut(const QObject *receiver)
{
    prune();
    const auto *widget = qobject_cast<const QWidget *>(receiver);
    if (!widget)
        return false;
    for (const Cover &cover : std::as_const(m_covers)) {
        if (cover.window == widget || cover.window->isAncestorOf(widget))
            return true;
    }
    return false;
}

bool TouchShield::eventFilter(QObject *watched, QEvent *event)
{
    if (touchShieldIsTouch(event->type()) && keepsOut(watched)) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
