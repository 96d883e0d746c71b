#include "platform/webengine/WebEngineFinger.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWidget>

namespace platform {

namespace {

// Hands the page one touch of the finger. The point is the pointer's own, so it keeps its
// place in the page's widget and on the screen; the time is the pointer's too, which the
// engine's glide speed is measured by.
void webEngineFingerTouch(QWidget *page, QEvent::Type type, const QEventPoint &point, const QMouseEvent &from)
{
    QTouchEvent touch(type, WebEngineFinger::touchScreen(), from.modifiers(), {point});
    touch.setTimestamp(from.timestamp());
    QCoreApplication::sendEvent(page, &touch);
}

} // namespace

WebEngineFinger::WebEngineFinger(QWidget *view)
    : QObject(view)
{
    view->installEventFilter(this);
    for (QObject *child : view->children()) {
        if (child->isWidgetType())
            child->installEventFilter(this);
    }
}

const QPointingDevice *WebEngineFinger::touchScreen()
{
    static QPointer<QPointingDevice> device;
    if (!device) {
        device = new QPointingDevice(QStringLiteral("finger"), 1, QInputDevice::DeviceType::TouchScreen,
                                     QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 1, 0,
                                     QString(), QPointingDeviceUniqueId(), QCoreApplication::instance());
    }
    return device;
}

bool WebEngineFinger::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::ChildAdded) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        }
        return false;
    }
    auto *page = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return !page->isWindow() && mouse(page, static_cast<QMouseEvent *>(event));
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
        return !page->isWindow();
    case QEvent::Hide:
        if (m_touched == page)
            cancel();
        return false;
    default:
        return false;
    }
}

bool WebEngineFinger::mouse(QWidget *page, QMouseEvent *event)
{
    // Qt's stand-in mouse for a real touch screen: the page had the touch itself.
    if (event->device() && event->device()->type() != QInputDevice::DeviceType::Mouse)
        return false;
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (press || type == QEvent::MouseButtonRelease) {
        if (event->button() != Qt::LeftButton)
            return true;
    } else if (!(event->buttons() & Qt::LeftButton)) {
        return true;
    }
    if (press) {
        cancel();
        m_touched = page;
        m_lastTime = event->timestamp();
        // The second press of a quick pair comes as a double click, whose point does not say
        // it went down.
        QMouseEvent down(QEvent::MouseButtonPress, event->position(), event->scenePosition(), event->globalPosition(),
                               event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
        webEngineFingerTouch(page, QEvent::TouchBegin, down.point(0), *event);
        return true;
    }
    // Moves and the release of a press that was not the page's own.
    if (m_touched != page)
        return true;
    m_lastTime = event->timestamp();
    if (type == QEvent::MouseButtonRelease) {
        m_touched = nullptr;
        webEngineFingerTouch(page, QEvent::TouchEnd, event->point(0), *event);
    } else {
        webEngineFingerTouch(page, QEvent::TouchUpdate, event->point(0), *event);
    }
    return true;
}

void WebEngineFinger::cancel()
{
    QWidget *page = m_touched;
    m_touched = nullptr;
    if (!page)
        return;
    QTouchEvent touch(QEvent::TouchCancel, touchScreen(), Qt::NoModifier, QList<QEventPoint>());
    touch.setTimestamp(m_lastTime);
    QCoreApplication::sendEvent(page, &touch);
}

} // namespace platform
