#pragma once

#include "platform/ui/View.h"

#include <QImage>

namespace platform {

// Where a player draws its video: the latest frame, fitted into the view on black (letter-
// or pillar-boxed) unless a scale factor is set. Frames arrive on the main thread.
class VideoFrameView : public View {
    Q_OBJECT
public:
    explicit VideoFrameView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    void showFrame(const QImage &frame);
    void clearFrame();
    QImage currentFrame() const { return m_frame; }
    // Frames drawn since the view was made.
    int framesShown() const { return m_framesShown; }

    // 0 fits the video into the view; any other value draws it at that many points per
    // video pixel, centred.
    void setScaleFactor(double factor);
    double scaleFactor() const { return m_scale; }

protected:
    void drawContent(QPainter &painter) override;

private:
    QImage m_frame;
    int m_framesShown = 0;
    double m_scale = 0;
};

} // namespace platform
