#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"


// The 60-second wait of a password screen's code button. Each screen has its own: the
// button stops taking touches at the tap, shows "%d秒" from the first tick and "获取验证码"
// again when the count ends. One timer at a time; it goes with its screen.
class VerificationCountDown : public QObject {
    Q_OBJECT
public:
    static constexpr int kSeconds = 60;

    VerificationCountDown(platform::Button *button, QObject *parent);

    // Starts a count of 60 s; false (and nothing changes) while one is running.
    bool start();
    // One tick; the timer calls it every second.
    void tick();
    void stop();

    bool isRunning() const;
    int secondsLeft() const { return m_count; }
    // The title shown by the last tick.
    QString lastTitle() const { return m_lastTitle; }
    platform::Timer *timer() const { return m_timer; }

    static QString restingTitle();

private:
    void finish();

    QPointer<platform::Button> m_button;
    QPointer<platform::Timer> m_timer;
    int m_count = kSeconds;
    QString m_lastTitle;
};
