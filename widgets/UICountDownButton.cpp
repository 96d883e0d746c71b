/*
 * Drives a countdown on a disabled button: the two-argument setEnabled() stores the seconds and
 * starts a repeating timer, and timerProc() lowers the number until the button switches itself on.
 */
#include "widgets/UICountDownButton.h"

#include "core/foundation/StringKit.h"
#include "platform/foundation/Timer.h"

UICountDownButton::UICountDownButton(const QRectF &frame, QWidget *parent)
    : Button(frame, Type::Custom, parent)
{
}

UICountDownButton::~UICountDownButton()
{
    stopTimer();
}

void UICountDownButton::setEnabled(bool enabled)
{
    Button::setEnabled(enabled);
    setAlpha(enabled ? 1.0 : 0.7f);
}

void UICountDownButton::setEnabled(bool enabled, qint64 seconds)
{
    setEnabled(enabled);
    stopTimer();
    if (enabled)
        return;
    m_progress = seconds;
    setTitle(StringKit::stringWithInteger(seconds), Disabled);
    m_timer = platform::Timer::scheduled(1.0, true, [this] { timerProc(); }, this);
}

void UICountDownButton::timerProc()
{
    const qint64 before = m_progress--;
    // Tests the value before the tick: 2 becomes title 1, while 1 or less ends the count.
    if (before > 1) {
        setTitle(StringKit::stringWithInteger(m_progress), Disabled);
        return;
    }
    stopTimer();
    setEnabled(true);
}

void UICountDownButton::stopTimer()
{
    if (!m_timer)
        return;
    m_timer->invalidate();
    m_timer->deleteLater();
    m_timer = nullptr;
}
