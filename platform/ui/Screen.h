#pragma once

#include "platform/foundation/Device.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSize>

#include <functional>
#include <utility>
#include <vector>

class QWidget;
class QWindow;

namespace platform {

// The phone's screen: one top-level 320 x 568-point widget (drawn at scale 2) that holds
// every window as a full-size layer. The current display mode is what the app asks to
// choose between layouts; it is the device's one mode (Device), which tests set (an
// invalid size means the screen cannot tell).
class Screen : public QObject {
    Q_OBJECT
public:
    static Screen &main();

    // Call before the QApplication is made: draws everything at the phone's scale of 2
    // (640 x 1136 pixels) unless QT_SCALE_FACTOR says otherwise.
    static void useDeviceScale();

    QRectF bounds() const { return QRectF(0, 0, 320, 568); }
    qreal scale() const { return 2.0; }
    QSize currentModeSize() const { return Device::currentModeSize(); }
    void setCurrentModeSize(const QSize &pixels) { Device::setCurrentModeSize(pixels); }
    bool hasMode(const QSize &pixels) const { return currentModeSize().isValid() && currentModeSize() == pixels; }

    // The top-level widget that shows the phone (created on first use, shown on demand).
    QWidget *display();
    // The display's native window once there is one; makes nothing (an application-wide
    // filter asks on every event, also while the application goes down).
    QWindow *displayWindow() const;
    void show();

    // A PNG-ready picture of the whole phone, at the screen's scale.
    QImage grab();

    // Runs `work` on the main thread once the phone's first frame is painted, for start-up
    // work the launch screen does not need; on the next turn when that frame is already
    // painted or the phone is not showing, and after kFirstFrameWaitMs at the latest (a window
    // that is never exposed paints nothing). Dropped when `context` goes first.
    void afterFirstFrame(QObject *context, std::function<void()> work);
    // Qt's pixmap cache, in kilobytes (Qt's own default is 10240).
    static constexpr int kPixmapCacheLimitKb = 1024;
    static constexpr int kFirstFrameWaitMs = 1000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Queues the work waiting for the first frame, two turns on.
    void releaseAfterFirstFrame();

    Screen() = default;
    QPointer<QWidget> m_display;
    bool m_framePainted = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_afterFirstFrame;
};

} // namespace platform
