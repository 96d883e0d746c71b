#pragma once

#include "platform/ui/View.h"

#include <QColor>

namespace platform {

// A thin bar that fills from the left as its progress goes from 0 to 1.
class ProgressView : public View {
    Q_OBJECT
public:
    explicit ProgressView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    float progress() const { return m_progress; }
    // Clamped to 0 ... 1.
    void setProgress(float progress);
    void setProgressTintColor(const QColor &color);
    void setTrackTintColor(const QColor &color);

protected:
    void drawContent(QPainter &painter) override;

private:
    float m_progress = 0;
    QColor m_progressTint{0, 122, 255};
    QColor m_trackTint{182, 182, 182};
};

} // namespace platform
