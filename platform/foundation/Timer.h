#pragma once

#include <QObject>

#include <functional>

class QTimer;

namespace platform {

// A main-thread timer with an interval in seconds. A single-shot timer becomes invalid
// once it has fired; invalidate() stops either kind for good. Create it on the main
// thread with a parent that owns it (typically the screen that uses it).
class Timer : public QObject {
    Q_OBJECT
public:
    Timer(double seconds, bool repeats, std::function<void()> action, QObject *parent = nullptr);
    ~Timer() override;

    // A timer that is already running.
    static Timer *scheduled(double seconds, bool repeats, std::function<void()> action, QObject *parent);

    void start();
    // Holds a started timer until start() again (a fire date in the distant future).
    void pause();
    void invalidate();
    bool isValid() const { return m_valid; }
    bool isRunning() const;
    bool repeats() const { return m_repeats; }
    double interval() const { return m_seconds; }
    // Runs the action now; a single-shot timer is then spent.
    void fire();

private:
    void onTimeout();

    double m_seconds;
    bool m_repeats;
    bool m_valid = true;
    std::function<void()> m_action;
    QTimer *m_timer;
};

} // namespace platform
