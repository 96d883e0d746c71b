#pragma once

#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"

#include <QPointer>

// A button that can be switched off for a number of seconds, showing the seconds left as
// its disabled title, and switches itself on again when the count ends. It is dimmed
// whenever it is off, by a count or directly.
class UICountDownButton : public platform::Button {
    Q_OBJECT
public:
    explicit UICountDownButton(const QRectF &frame = QRectF(), QWidget *parent = nullptr);
    ~UICountDownButton() override;

    // Hides Control::setEnabled(): the alpha follows the flag.
    void setEnabled(bool enabled);
    // NO starts a count of `seconds` (replacing a running one); YES ends any count at once.
    void setEnabled(bool enabled, qint64 seconds);
    // One tick of the count; the timer calls it every second.
    void timerProc();

    qint64 progress() const { return m_progress; }
    void setProgress(qint64 progress) { m_progress = progress; }
    // The running count's repeating timer, or null. Tests tick it with fire().
    platform::Timer *timer() const { return m_timer; }

private:
    void stopTimer();

    qint64 m_progress = 0;
    QPointer<platform::Timer> m_timer;
};
