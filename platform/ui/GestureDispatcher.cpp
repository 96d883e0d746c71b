#include "platform/ui/GestureDispatcher.h"

#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

#include <QApplication>
#include <QMouseEvent>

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
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton && !(mouse->buttons() & Qt::LeftButton) && type != QEvent::MouseButtonRelease)
        return false;
    // An ignored event travels up to the parents as the same event; see it once.
    const QPointF global = mouse->globalPosition();
    const quint64 time = mouse->timestamp();
    if (int(type) == m_lastType && time == m_lastTime && global == m_lastPos)
        return false;
    m_lastType = int(type);
    m_lastTime = time;
    m_lastPos = global;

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
