#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

namespace platform {

class View;
class Window;

// Keeps every touch out of a window while a screen in it slides in or out: the finger would
// press whatever happens to pass under it (a link of a leaving screen), or a screen that has
// not yet heard it is back. A cover ends when its end is reported, when the sliding view
// goes or leaves the window (a slide cut short by a dismissal without animation), and at the
// latest a little after the slide's time, so a slide whose end never comes leaves no window
// deaf. Touches outside the covered window pass.
//
//     const auto letTouchesIn = TouchShield::coverWhileSliding(window, incoming, 0.3);
//     Animation::animate(0.3, ..., [letTouchesIn](bool) { letTouchesIn(); ... });
class TouchShield : public QObject {
    Q_OBJECT
public:
    // Does nothing (and returns a call that does nothing) when animations are off, as screens
    // then stand still, or without a window or view.
    static std::function<void()> coverWhileSliding(Window *window, View *moving, double seconds);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Cover {
        QPointer<Window> window;
        QPointer<View> moving;
        QDeadlineTimer until;
        quint64 id = 0;
    };

    static TouchShield &shared();
    void prune();
    bool keepsOut(const QObject *receiver);
    void end(quint64 id);

    QList<Cover> m_covers;
    quint64 m_nextId = 1;
    bool m_installed = false;
};

} // namespace platform
