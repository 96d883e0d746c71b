#pragma once

// The window lock of the push navigation: one overlay over the app's first window that
// swallows every touch until it is unlocked or a push reaction posts
// "NotificationTouchAPNStatusBar".

#include <QColor>
#include <QObject>
#include <QPointer>

#include "platform/ui/View.h"

class UILockView : public QObject {
    Q_OBJECT
public:
    static UILockView &shared();

    void lockWholeView();
    // The colour stays for later locks.
    void lockWholeViewWithColor(const QColor &color);
    void unlockWholeView();

    bool isLocked() const;
    platform::View *viewLock() const { return m_viewLock; }

private:
    UILockView();
    QPointer<platform::View> m_viewLock;
};
