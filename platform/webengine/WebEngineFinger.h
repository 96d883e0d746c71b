#pragma once

#include <QObject>
#include <QPointer>

class QMouseEvent;
class QPointingDevice;
class QWidget;

namespace platform {

// The pointer reaches a page as the phone's finger does. The engine's view draws its page in
// a child widget (made anew when the engine swaps its renderer); the left button's press, moves
// and release on that widget go to the engine as one finger touching, moving and lifting, so
// the engine scrolls under a drag and glides on when the finger lifts moving, a tap clicks
// what lies under it, and a plain drag neither selects text nor lifts a picture off the page.
// Other buttons and a pointer moving with no button down (a finger in the air) reach nothing;
// the wheel scrolls as before. Pop-up windows of the engine keep the mouse.
class WebEngineFinger : public QObject {
    Q_OBJECT
public:
    // Watches `view`, the engine's view, and is deleted with it.
    explicit WebEngineFinger(QWidget *view);

    // The touch screen the page's touches come from.
    static const QPointingDevice *touchScreen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mouse(QWidget *page, QMouseEvent *event);
    // Lifts a finger whose release the page will never hear.
    void cancel();

    QPointer<QWidget> m_touched;
    quint64 m_lastTime = 0;
};

} // namespace platform
