#include "platform/foundation/Timer.h"

#include <QTimer>

#include <cmath>

namespace platform {

Timer::Timer(double seconds, bool repeats, std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_seconds(seconds > 0 ? seconds : 0)
    , m_repeats(repeats)
    , m_action(std::move(action))
    , m_timer(new QTimer(this))
{
    // A repeating timer of 0 s would spin the event loop; give it the smallest real step.
    const int ms = static_cast<int>(std::llround(m_seconds * 1000.0));
    m_timer->setInterval(m_repeats ? qMax(1, ms) : ms);
    m_timer->setSingleShot(!m_repeats);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &Timer::onTimeout);
}

Timer::~Timer() = default;

Timer *Timer::scheduled(double seconds, bool repeats, std::function<void()> action, QObject *parent)
{
    auto *timer = new Timer(seconds, repeats, std::move(action), parent);
    timer->start();
    return timer;
}

void Timer::start()
{
    if (m_valid)
        m_timer->start();
}

void Timer::pause()
{
    m_timer->stop();
}

void Timer::invalidate()
{
    m_valid = false;
    m_timer->stop();
}

bool Timer::isRunning() const
{
    return m_timer->isActive();
}

void Timer::fire()
{
    if (!m_valid)
        return;
    if (!m_repeats)
        invalidate();
    // The action may delete this timer (through its parent); touch no member after it.
    auto action = m_action;
    if (action)
        action();
}

void Timer::onTimeout()
{
    fire();
}

} // namespace platform
