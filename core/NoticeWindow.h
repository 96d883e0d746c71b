#pragma once

// The full-screen overlay window that shows the activity pop-up above the app: black at
// alpha 0.2, at the status-bar level + 3. It closes when its owner asks or when a push
// reaction posts "NotificationTouchAPNStatusBar"; the app's main window is key again after.

#include <QObject>
#include <QPointer>
#include <functional>

#include "platform/ui/Window.h"

class NoticeWindow : public QObject {
    Q_OBJECT
public:
    explicit NoticeWindow(QObject *parent = nullptr);
    ~NoticeWindow() override;

    // Creates the window when there is none and shows `view` in it.
    void showNoticeWindow(platform::View *view);
    void dismissNoticeWindow();

    // Runs after the window was closed by "NotificationTouchAPNStatusBar" (not by its owner).
    void setClosedByPush(std::function<void()> handler) { m_closedByPush = std::move(handler); }

    platform::Window *window() const { return m_window; }
    bool isShowing() const { return m_window != nullptr; }

private:
    QPointer<platform::Window> m_window;
    std::function<void()> m_closedByPush;
};
