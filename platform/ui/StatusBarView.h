#pragma once

#include "platform/ui/View.h"

namespace platform {

// The phone's 20-pt status bar, drawn over the windows below the status-bar level: the
// device's carrier (none without one), time and battery in dark or light text on a clear background; it takes no touches.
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
    bool m_light = false;
};

} // namespace platform
