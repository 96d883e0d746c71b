#pragma once

#include "platform/ui/TextLayout.h"
#include "platform/ui/View.h"

class QTimer;

namespace platform {

// The phone's 20-pt status bar, drawn over the windows below the status-bar level: the
// device's carrier (none without one), time and battery in dark or light text on a clear background; it takes no touches.
// The time is the application's clock (Application::now), shown anew as each minute begins.
class StatusBarView : public View {
    Q_OBJECT
public:
    explicit StatusBarView(QWidget *parent = nullptr);
    void setLight(bool light);
    // Where the carrier's name is drawn.
    static QRectF carrierFrame();

protected:
    void drawContent(QPainter &painter) override;

private:
    void waitForNextMinute();

    bool m_light = false;
    TextLayout m_carrier;
    TextLayout m_clock;
    TextLayout m_battery;
    QTimer *m_minute;
};

} // namespace platform
