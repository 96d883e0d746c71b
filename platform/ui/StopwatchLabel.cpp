/*
 * Keeps elapsed time as a held amount plus, while running, the time since the last start. Start
 * notes the moment, pause folds the run into the held amount, and the repeating timer only
 * rewrites the label, so a late tick loses no time.
 */
#include "platform/ui/StopwatchLabel.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/Label.h"

#include <QElapsedTimer>

#include <cmath>

namespace platform {

namespace {
StopwatchLabel::Clock &stopwatchLabelClock()
{
    static StopwatchLabel::Clock clock;
    return clock;
}

double stopwatchLabelNow()
{
    if (const auto &clock = stopwatchLabelClock())
        return clock();
    // Starts at the first reading; only differences between readings are used, so its zero point
    // doesn't matter.
    static QElapsedTimer steady = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return steady.nsecsElapsed() / 1e9;
}
} // namespace

StopwatchLabel::StopwatchLabel(Label *label, QObject *parent)
    : QObject(parent)
    , m_label(label)
    , m_ticker(new Timer(0.5, true, [this] { refresh(); }, this))
{
}

void StopwatchLabel::setClock(Clock clock)
{
    stopwatchLabelClock() = std::move(clock);
}

double StopwatchLabel::elapsed() const
{
    return m_running ? m_held + (stopwatchLabelNow() - m_startedAt) : m_held;
}

void StopwatchLabel::start()
{
    // Starting a running watch keeps its start moment, so no time is lost.
    if (!m_running) {
        m_startedAt = stopwatchLabelNow();
        m_running = true;
    }
    m_ticker->start();
    refresh();
}

void StopwatchLabel::pause()
{
    // Read while m_running is still true; afterwards elapsed() would leave out the current run.
    m_held = elapsed();
    m_running = false;
    m_ticker->pause();
    refresh();
}

void StopwatchLabel::reset()
{
    m_held = 0;
    m_startedAt = stopwatchLabelNow();
    refresh();
}

void StopwatchLabel::refresh()
{
    if (m_label)
        m_label->setText(format(elapsed()));
}

QString StopwatchLabel::format(double seconds)
{
    // Negative times show as zero; 75.9 becomes 75 and reads "01:15", 3725 reads "62:05".
    const qint64 whole = seconds > 0 ? static_cast<qint64>(std::floor(seconds)) : 0;
    return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

} // namespace platform
