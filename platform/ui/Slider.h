#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

#include <QColor>

namespace platform {

// A horizontal slider: a track, filled up to the value in the minimum track colour and
// beyond it in the maximum track colour, and a thumb a finger drags. Dragging changes the
// value and sends ValueChanged as it moves (continuous) or once at the release.
class Slider : public Control {
    Q_OBJECT
public:
    explicit Slider(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    float value() const { return m_value; }
    // Clamped to the range; sends nothing (only a finger's change does).
    void setValue(float value);
    float minimumValue() const { return m_minimum; }
    float maximumValue() const { return m_maximum; }
    void setMinimumValue(float value);
    void setMaximumValue(float value);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }

    void setMinimumTrackTintColor(const QColor &color);
    void setMaximumTrackTintColor(const QColor &color);
    QColor minimumTrackTintColor() const { return m_minimumTrack; }
    QColor maximumTrackTintColor() const { return m_maximumTrack; }
    void setThumbImage(const Image &image);
    Image thumbImage() const { return m_thumb; }

    // Where the thumb's centre is for the current value, in the slider's coordinates.
    QPointF thumbCenter() const;

protected:
    void drawContent(QPainter &painter) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void pressCancelled() override;

private:
    QSizeF thumbSize() const;
    void track(qreal x);

    float m_value = 0;
    float m_minimum = 0;
    float m_maximum = 1;
    bool m_continuous = true;
    bool m_dragging = false;
    bool m_changed = false;
    float m_valueAtPress = 0;
    QColor m_minimumTrack{0, 122, 255};
    QColor m_maximumTrack{182, 182, 182};
    Image m_thumb;
};

} // namespace platform
