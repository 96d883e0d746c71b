/*
 * Shows a view in a separate window above the app and gives the key status back to the main window
 * afterwards. The first show creates the window and starts a watch for the push notification;
 * dismissal undoes both. An owner's dismissal and a push take the same path, but only the push
 * runs the m_closedByPush handler.
 */
#include "core/NoticeWindow.h"

#include "core/AppNotifications.h"
#include "core/AppShell.h"
#include "core/foundation/ObjectKit.h"
#include "platform/foundation/Device.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

NoticeWindow::NoticeWindow(QObject *parent)
    : QObject(parent)
{
}

NoticeWindow::~NoticeWindow()
{
    // The watch closure captures this object, so it has to end before the members go.
    ObjectKit::hxUnwatchEvents(this);
    delete m_window;
}

void NoticeWindow::showNoticeWindow(platform::View *view)
{
    if (!m_window) {
        m_window = new platform::Window(QRectF(QPointF(0, 0), platform::Device::screenSize()));
        m_window->setBackgroundColor(QColor(0, 0, 0, int(0.2 * 255)));
        m_window->setWindowLevel(platform::WindowLevel::StatusBar + 3);
    }
    m_window->addSubview(view);
    m_window->makeKeyAndVisible();
    ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, AppNotifications::TouchAPNStatusBar,
                                           [this](const platform::Notification &) {
                                               // The watch (this closure) ends inside the dismissal.
                                               NoticeWindow *self = this;
                                               // Read before the dismissal, which clears m_window
                                               // and would make isShowing() false.
                                               const bool wasShowing = self->isShowing();
                                               self->dismissNoticeWindow();
                                               if (wasShowing && self->m_closedByPush) {
                                                   // A copy, so the callable outlives the member if it
                                                   // sets another handler or deletes this object.
                                                   const auto handler = self->m_closedByPush;
                                                   handler();
                                               }
                                           });
}

void NoticeWindow::dismissNoticeWindow()
{
    if (m_window) {
        if (AppShell *shell = AppShell::current(); shell && shell->mainWindow())
            shell->mainWindow()->makeKeyAndVisible();
        m_window->setVisible(false);
        // Deferred to the event loop, because the dismissal may have been started by a view inside
        // this window.
        m_window->deleteLater();
        // The QPointer would clear itself only on the actual deletion; clearing it now lets a show
        // that follows at once build a new window.
        m_window = nullptr;
    }
    ObjectKit::hxUnwatchObjectEvent(this, nullptr, AppNotifications::TouchAPNStatusBar);
}
