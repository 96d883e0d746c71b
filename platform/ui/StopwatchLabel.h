#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace platform {

class Label;
class Timer;

// Drives a label as a stopwatch that counts up from zero in the format "mm:ss" (minutes
// go on past 59). The elapsed time comes from a clock in seconds: the steady clock in the
// app, the test's own clock in tests (setClock), so a test can move time and call refresh().
//
//   auto *watch = new StopwatchLabel(label, this);
//   watch->start();  ...  watch->pause();  ...  watch->reset();   // "00:00"
class StopwatchLabel : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<double()>;

    explicit StopwatchLabel(Label *label, QObject *parent = nullptr);

    // Runs on from the time held (zero after reset).
    void start();
    // Holds the time shown.
    void pause();
    // Back to zero; a running watch keeps running from zero.
    void reset();
    bool isRunning() const { return m_running; }
    double elapsed() const;
    // Writes the current time into the label (the watch's own timer does it twice a second).
    void refresh();

    static QString format(double seconds);

    // Tests: the clock every new watch reads; an empty one restores the steady clock.
    static void setClock(Clock clock);

private:
    QPointer<Label> m_label;
    Timer *m_ticker;
    bool m_running = false;
    double m_held = 0;
    double m_startedAt = 0;
};

} // namespace platform
