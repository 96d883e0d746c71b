#include "platform/ui/TouchSimulator.h"

#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchShield.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/View.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {
quint64 &clock()
{
    static quint64 now = 1000;
    return now;
}
} // namespace

void TouchSimulator::send(int type, const QPointF &screenPoint, int ms)
{
    QWidget *display = Screen::main().display();
    if (!display->isVisible())
        display->show();
    QWindow *window = display->windowHandle();
    if (!window)
        return;
    clock() += quint64(qMax(0, ms));
    const auto eventType = QEvent::Type(type);
    const Qt::MouseButton button = eventType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = eventType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(eventType, screenPoint, screenPoint, display->mapToGlobal(screenPoint), button, buttons, Qt::NoModifier);
    event.setTimestamp(clock());
    QCoreApplication::sendEvent(window, &event);
}

void TouchSimulator::press(const QPointF &screenPoint)
{
    send(QEvent::MouseButtonPress, screenPoint, 16);
}

void TouchSimulator::move(const QPointF &screenPoint, int ms)
{
    send(QEvent::MouseMove, screenPoint, ms);
}

void TouchSimulator::release(const QPointF &screenPoint, int ms)
{
    send(QEvent::MouseButtonRelease, screenPoint, ms);
}

void TouchSimulator::tap(const QPointF &screenPoint)
{
    press(screenPoint);
    release(screenPoint, 60);
    // Taps within the double-tap time would count as one double tap.
    clock() += 1000;
}

QPointF TouchSimulator::centerOf(const View *view)
{
    QWidget *display = Screen::main().display();
    return QPointF(view->mapTo(display, QRectF(view->rect()).center().toPoint()));
}

bool TouchSimulator::tap(View *view)
{
    if (!view || !view->isVisibleOnScreen())
        return false;
    // What moves under the finger takes no tap: a person waits until it stands.
    const QPointF point = centerOf(view);
    if (TouchShield::holdsPressAt(point))
        return false;
    tap(point);
    return true;
}

bool TouchSimulator::tapButton(const QString &title)
{
    return tap(UiTrace::findButton(title));
}

bool TouchSimulator::tapTag(int tag)
{
    return tap(UiTrace::findView(tag));
}

void TouchSimulator::drag(const QPointF &from, const QPointF &to, int ms, int steps)
{
    steps = qMax(1, steps);
    press(from);
    for (int i = 1; i <= steps; ++i)
        move(from + (to - from) * (qreal(i) / steps), ms / steps);
    release(to, 1);
    clock() += 1000;
}

void TouchSimulator::longPress(const QPointF &screenPoint, double seconds)
{
    press(screenPoint);
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // The loop turns once more after the time is over: a press timer that fell due within
        // it fires before the finger lifts, however long the process was kept off the
        // processor meanwhile.
        const bool over = timer.elapsed() >= qint64(seconds * 1000);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (over)
            break;
        QThread::msleep(2);
    }
    release(screenPoint, int(seconds * 1000));
    clock() += 1000;
}

} // namespace platform
