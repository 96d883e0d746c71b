#pragma once

#include <QWidget>

namespace platform {

class Window;

// Lies over a whole window while a screen in it slides in or out, and takes every touch that
// reaches it, so that nothing in the window does: the finger would press whatever happens to
// pass under it (a link of a leaving screen), or a screen that has not yet heard it is back.
// Covers nest, one shield per window; the last release lets touches in again.
//
//     QPointer<TouchShield> shield = TouchShield::coverForTransition(window);
//     Animation::animate(..., [shield](bool) { if (shield) shield->release(); });
class TouchShield : public QWidget {
    Q_OBJECT
public:
    // Covers `window` for an animated transition; null when animations are off (screens
    // then stand still) or there is no window.
    static TouchShield *coverForTransition(Window *window);
    void release();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    explicit TouchShield(Window *window);
    static TouchShield *of(const Window *window);

    int m_covers = 0;
};

} // namespace platform
