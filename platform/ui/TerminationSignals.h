#pragma once

// SIGTERM (a desktop session ending, a service manager), SIGINT (^C) and SIGHUP (the terminal
// closed) end the app as a close of its window does: the event loop quits, the requests stop
// with it (a download that cannot resume removes its part), main returns and the process exits
// 0, with everything a normal end runs (the sanitized build's leak check too).
//
//   QApplication qtApplication(argc, argv);
//   platform::TerminationSignals::install();
//
// The handler only writes a byte to a pipe; the main thread reads it through a socket notifier
// and asks the application to quit, which closes the windows as the desktop's close does. Once
// the quit is under way, by a signal or by a closed window, further signals change nothing.
// A signal ignored when the process started (nohup) stays ignored.

#include <QObject>

class QSocketNotifier;

namespace platform {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Once, right after the application object is made; later calls do nothing. The watch
    // lives as long as the application object.
    static void install();

private:
    explicit TerminationSignals(int readEnd, QObject *parent);
    void readSignals();

    QSocketNotifier *m_notifier = nullptr;
    int m_readEnd = -1;
    bool m_quitting = false;
};

} // namespace platform
