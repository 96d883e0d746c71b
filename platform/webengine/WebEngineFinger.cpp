#include "platform/webengine/WebEngineFinger.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWidget>

namespace platform {

namespace {

// Hands the page one touch of the finger at the pointer's place in the page's widget, in its
// window and on the screen; the time is the pointer's too, which the engine's glide speed is
// measured by. The touch point is the finger's own: the pointer's point is one Qt keeps for the
// mouse between its events and hands on to the next ones, and a touch moves it onto the touch
// screen and lets the engine keep it, so later presses of the mouse, anywhere in the app, would
// no longer be one event as they travel up from the widget under the pointer to its parents.
void webEngineFingerTouch(QWidget *page, QEvent::Type type, const QMouseEvent &from)
{
    const QEvent::Type pointType = type == QEvent::TouchBegin ? QEvent::MouseButtonPress
        : type == QEvent::TouchEnd                            ? QEvent::MouseButtonRelease
                                                              : QEvent::MouseMove;
    const Qt::MouseButtons held = type == QEvent::TouchEnd ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent finger(pointType, from.position(), from.scenePosition(), from.globalPosition(),
                             pointType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, from.modifiers(),
                             WebEngineFinger::touchScreen());
    QTouchEvent touch(type, WebEngineFinger::touchScreen(), from.modifiers(), {finger.point(0)});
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
        webEngineFingerTouch(page, QEvent::TouchBegin, *event);
        return true;
    }
    // Moves and the release of a press that was not the page's own.
    if (m_touched != page)
        return true;
    m_lastTime = event->timestamp();
    if (type == QEvent::MouseButtonRelease) {
        m_touched = nullptr;
        webEngineFingerTouch(page, QEvent::TouchEnd, *event);
    } else {
        webEngineFingerTouch(page, QEvent::TouchUpdate, *event);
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
