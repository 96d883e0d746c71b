/*
 * Ties a window's visibility, level and root controller to the shared Application, which restacks
 * the windows after a change of level or visibility. The root's appearance calls come in begin/end
 * pairs around the change itself, and only when the window is on show or its visibility flips.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace platform {

Window::Window(const QRectF &frame)
    : View(frame, Screen::main().display())
{
    // The qualified calls bypass Window::setVisible(), which would restack before this window is
    // registered.
    QWidget::setVisible(false);
    View::setVisible(false);
    Application::shared().registerWindow(this);
}

Window::~Window()
{
    Application::shared().unregisterWindow(this);
}

void Window::setWindowLevel(double level)
{
    m_level = level;
    Application::shared().restack();
}

void Window::setVisible(bool visible)
{
    // Read before View::setVisible() changes it; showing a visible window again keeps its order
    // number and sends no appearance calls.
    const bool wasVisible = !hidden();
    if (visible && !wasVisible)
        m_order = Application::shared().m_nextOrder++;
    // The root's appearance follows the window being shown or hidden.
    if (m_root && visible != wasVisible)
        m_root->beginAppearanceTransition(visible, false);
    View::setVisible(visible);
    if (m_root && visible != wasVisible)
        m_root->endAppearanceTransition();
    if (visible)
        Screen::main().show();
    Application::shared().restack();
    if (!visible && isKeyWindow())
        Application::shared().chooseKeyWindow(this);
}

void Window::makeKeyAndVisible()
{
    makeKeyWindow();
    setVisible(true);
}

void Window::makeKeyWindow()
{
    Application::shared().setKeyWindow(this);
    if (QWidget *display = Screen::main().display(); display->isVisible())
        display->activateWindow();
}

bool Window::isKeyWindow() const
{
    return Application::shared().keyWindow() == this;
}

void Window::setRootViewController(ViewController *controller)
{
    if (controller == m_root)
        return;
    const bool shown = !hidden();
    ViewController *old = m_root;
    if (old) {
        if (shown)
            old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
        if (shown)
            old->endAppearanceTransition();
        // Only a controller this window owns is deleted, and later, so its code still on the call
        // stack can finish.
        if (old->parent() == this)
            old->deleteLater();
    }
    // Set before view() is called, so code run from there already finds the new root; null leaves
    // the window without one.
    m_root = controller;
    if (!controller)
        return;
    if (!controller->parent())
        controller->setParent(this);
    View *view = controller->view();
    view->setFrame(bounds());
    if (shown)
        controller->beginAppearanceTransition(true, false);
    addSubview(view);
    if (shown)
        controller->endAppearanceTransition();
}

} // namespace platform
