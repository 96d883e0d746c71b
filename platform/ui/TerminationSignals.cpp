#include "platform/ui/TerminationSignals.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QtGlobal>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kTerminationSignalNumbers[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe outlives every application object: a signal may come while the program ends, after
// the notifier has gone, and its byte then just stays unread.
int terminationSignalPipe[2] = {-1, -1};

// Runs on whichever thread the signal lands on, between any two instructions: only what is
// safe in a signal handler (write(2)), and errno as it was.
void noteTerminationSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a quit request.
    [[maybe_unused]] const ssize_t written = ::write(terminationSignalPipe[1], &byte, 1);
    errno = saved;
}

QPointer<TerminationSignals> &terminationSignalsWatch()
{
    static QPointer<TerminationSignals> watch;
    return watch;
}

} // namespace

void TerminationSignals::install()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || terminationSignalsWatch())
        return;
    if (terminationSignalPipe[0] < 0) {
        if (::pipe2(terminationSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            qWarning("TerminationSignals: no pipe for the signals (errno %d); they end the app by their default", errno);
            return;
        }
        struct sigaction action {};
        action.sa_handler = noteTerminationSignal;
        sigemptyset(&action.sa_mask);
        // A system call the signal interrupts on another thread goes on instead of failing.
        action.sa_flags = SA_RESTART;
        for (const int number : kTerminationSignalNumbers) {
            struct sigaction previous {};
            if (::sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
                continue;
            ::sigaction(number, &action, nullptr);
        }
    }
    terminationSignalsWatch() = new TerminationSignals(terminationSignalPipe[0], application);
}

TerminationSignals::TerminationSignals(int readEnd, QObject *parent)
    : QObject(parent)
    , m_notifier(new QSocketNotifier(readEnd, QSocketNotifier::Read, this))
    , m_readEnd(readEnd)
{
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignals);
    // A window closed first has started the same end: a signal then adds nothing to it.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { m_quitting = true; });
}

void TerminationSignals::readSignals()
{
    char bytes[64];
    while (::read(m_readEnd, bytes, sizeof bytes) > 0) {
    }
    if (m_quitting)
        return;
    m_quitting = true;
    // Closes every window with the close event the desktop sends, then leaves the event loop,
    // as the last window's close does.
    QCoreApplication::quit();
}

} // namespace platform
