/*
 * Counts down on a repeating one-second timer and mirrors the count on a button it does not own.
 * start disables the button, tick updates its title, and finish ends the timer and enables the
 * button again; stop ends the timer alone.
 */
#include "app/VerificationCountDown.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"

using namespace platform;

VerificationCountDown::VerificationCountDown(Button *button, QObject *parent)
    : QObject(parent)
    , m_button(button)
{
}

QString VerificationCountDown::restingTitle()
{
    return QStringLiteral("获取验证码");
}

bool VerificationCountDown::isRunning() const
{
    return m_timer && m_timer->isValid();
}

bool VerificationCountDown::start()
{
    if (isRunning())
        return false;
    m_count = kSeconds;
    // Off at the tap: a second tap before the first tick would ask for another code.
    if (m_button) {
        m_button->setEnabled(false);
        m_button->setUserInteractionEnabled(false);
    }
    m_timer = Timer::scheduled(1.0, true, [this] { tick(); }, this);
    return true;
}

void VerificationCountDown::tick()
{
    if (!isRunning())
        return;
    // The first tick shows 59; the sixtieth reaches 0 and the resting title replaces it at once.
    --m_count;
    m_lastTitle = QStringLiteral("%1秒").arg(m_count);
    if (m_button) {
        m_button->setTitleFont(Font::system(24));
        m_button->setTitle(m_lastTitle);
    }
    if (m_count <= 0)
        finish();
}

void VerificationCountDown::stop()
{
    if (m_timer) {
        m_timer->invalidate();
        // The count can end inside the timer's own callback, so its deletion waits until that has
        // returned.
        m_timer->deleteLater();
    }
    m_timer = nullptr;
    m_count = kSeconds;
}

void VerificationCountDown::finish()
{
    stop();
    if (!m_button)
        return;
    m_button->setEnabled(true);
    m_button->setUserInteractionEnabled(true);
    m_button->setTitle(restingTitle());
}
