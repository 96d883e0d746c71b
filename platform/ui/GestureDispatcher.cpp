#include "platform/ui/GestureDispatcher.h"

#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// A button, or a text box that starts editing on the press: a tap there is its own, and an
// ancestor's tap recogniser (the one that ends editing, say) must not undo it on release.
bool takesItsOwnTaps(QWidget *widget)
{
    if (auto *control = qobject_cast<Control *>(widget))
        return control->isEnabled();
    if (auto *text = qobject_cast<TextView *>(widget))
        return text->isEditable() && text->isEnabled();
    return false;
}

// The farthest a press may lie past a whole point and still be rounded down to it.
constexpr qreal kGestureBelowHalfPoint = 0.49;

bool isPointerEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick;
}

// What Qt does for a press from the window system: the first widget from the one under the
// finger up that takes focus on a click gets it.
void gestureGiveFocusAt(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            w->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (w->isWindow())
            return;
    }
}

} // namespace

GestureDispatcher *&GestureDispatcher::instance()
{
    static GestureDispatcher *dispatcher = nullptr;
    return dispatcher;
}

void GestureDispatcher::install()
{
    GestureDispatcher *&dispatcher = instance();
    if (dispatcher || !qApp)
        return;
    dispatcher = new GestureDispatcher;
    dispatcher->setParent(qApp);
    qApp->installEventFilter(dispatcher);
}

quint64 GestureDispatcher::latestEventTime()
{
    const GestureDispatcher *dispatcher = instance();
    return dispatcher ? dispatcher->m_lastTime : 0;
}

bool GestureDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (!isPointerEvent(type))
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (!watched->isWidgetType()) {
        auto *window = qobject_cast<QWindow *>(watched);
        return window && windowPointer(window, mouse);
    }
    auto *widget = static_cast<QWidget *>(watched);
    if (mouse->button() != Qt::LeftButton && !(mouse->buttons() & Qt::LeftButton) && type != QEvent::MouseButtonRelease)
        return false;
    QPointF global = mouse->globalPosition();
    const quint64 time = mouse->timestamp();
    // Qt hands an event from the window to the widget under the finger, and when that one
    // ignores it, copies of it to the parents at whole points, or to all of them at whole
    // points, depending on what it kept of the pointer's earlier events (a web page's view
    // changes that for the rest of the process). The window had the real place.
    const bool fromWindow = time == m_windowTime
        && (int(type) == m_windowType || (type == QEvent::MouseButtonDblClick && m_windowType == QEvent::MouseButtonPress))
        && std::abs(global.x() - m_windowPos.x()) <= 1 && std::abs(global.y() - m_windowPos.y()) <= 1;
    if (fromWindow)
        global = m_windowPos;
    // An ignored event travels up to the parents: see it once.
    if (sameDeliveryAsLast(type, widget, global, time))
        return false;
    m_lastType = int(type);
    m_lastTime = time;
    m_lastPos = global;
    m_lastReceiver = widget;

    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        for (const auto &recognizer : m_active) {
            if (recognizer)
                recognizer->cancelTracking();
        }
        m_active.clear();
        m_swallowing = false;
        if (m_caught)
            m_caught->releaseCaughtGlide();
        if (catchGlideUnder(widget, global, time))
            return true;
        bool underControl = false;
        for (QWidget *w = widget; w; w = w->parentWidget()) {
            if (auto *view = qobject_cast<View *>(w)) {
                for (GestureRecognizer *recognizer : view->gestureRecognizers()) {
                    if (recognizer->isEnabled() && !(underControl && recognizer->yieldsToControls()))
                        m_active.emplace_back(recognizer);
                }
            }
            if (takesItsOwnTaps(w))
                underControl = true;
        }
        for (const auto &recognizer : m_active)
            recognizer->pressed(global, time);
        return false;
    }
    if (type == QEvent::MouseMove) {
        const auto active = m_active;
        for (const auto &recognizer : active) {
            if (recognizer)
                recognizer->moved(global, time);
        }
        return m_swallowing;
    }
    release(global, time);
    return std::exchange(m_swallowing, false);
}

bool GestureDispatcher::sameDeliveryAsLast(QEvent::Type type, QWidget *widget, const QPointF &global, quint64 time) const
{
    if (int(type) != m_lastType || time != m_lastTime)
        return false;
    return global == m_lastPos || (m_lastReceiver && widget->isAncestorOf(m_lastReceiver));
}

bool GestureDispatcher::windowPointer(QWindow *window, QMouseEvent *mouse)
{
    if (m_resending)
        return false;
    const QEvent::Type type = mouse->type();
    m_windowType = int(type);
    m_windowTime = mouse->timestamp();
    m_windowPos = mouse->globalPosition();
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) || window != Screen::main().displayWindow())
        return false;
    // Qt gives a press to the widget at the point rounded to the nearest whole one, so half a
    // point or more past a whole point lands on the widget of the next one: the last half
    // point a view draws takes no press, and half a point before it does. The press is the
    // widget's whose whole point it lies in; it goes to Qt again just short of half a point,
    // and the recognisers still hear where it really was.
    const QPointF pos = mouse->position();
    const QPoint under(int(std::floor(pos.x())), int(std::floor(pos.y())));
    const QPoint rounded = pos.toPoint();
    QWidget *display = Screen::main().display();
    QWidget *target = display->childAt(under);
    if (under == rounded || target == display->childAt(rounded))
        return false;
    const auto belowHalf = [](qreal v) { return std::min(v, std::floor(v) + kGestureBelowHalfPoint); };
    const QPointF shift = QPointF(belowHalf(pos.x()), belowHalf(pos.y())) - pos;
    QMouseEvent again(type, pos + shift, mouse->scenePosition() + shift, mouse->globalPosition() + shift, mouse->button(),
                      mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
    again.setTimestamp(mouse->timestamp());
    // A press sent on is no longer the window system's, and Qt moves the focus only for those.
    if (mouse->spontaneous())
        gestureGiveFocusAt(target ? target : display);
    m_resending = true;
    QCoreApplication::sendEvent(window, &again);
    m_resending = false;
    mouse->setAccepted(again.isAccepted());
    return true;
}

bool GestureDispatcher::catchGlideUnder(QWidget *widget, const QPointF &global, quint64 time)
{
    ScrollView *caught = nullptr;
    for (QWidget *w = widget; w && !caught; w = w->parentWidget()) {
        auto *scroll = qobject_cast<ScrollView *>(w);
        if (scroll && scroll->catchGlide())
            caught = scroll;
    }
    if (!caught)
        return false;
    m_caught = caught;
    m_swallowing = true;
    // The same press may go on to drag the content it stopped.
    if (PanGestureRecognizer *pan = caught->panGestureRecognizer(); pan->isEnabled()) {
        m_active.emplace_back(pan);
        pan->pressed(global, time);
    }
    return true;
}

void GestureDispatcher::release(const QPointF &global, quint64 time)
{
    const auto active = m_active;
    m_active.clear();
    // Deepest views first: once a recogniser of a view has taken the press, the views it
    // lies in no longer handle it as a touch of their own.
    QPointer<View> takenBy;
    bool taken = false;
    for (const auto &recognizer : active) {
        if (!recognizer)
            continue;
        if (taken && recognizer->yieldsToRecognizersInside() && recognizer->view() != takenBy) {
            recognizer->cancelTracking();
            continue;
        }
        recognizer->released(global, time);
        if (!taken && recognizer && recognizer->hasRecognizedThisPress()) {
            taken = true;
            takenBy = recognizer->view();
        }
    }
    if (m_caught)
        m_caught->releaseCaughtGlide();
    m_caught = nullptr;
}

} // namespace platform
