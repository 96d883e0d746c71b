#pragma once

#include "platform/ui/RefreshControl.h"

#include <QDateTime>

namespace platform {

// Pull-to-refresh above the first row of a table or grid: "下拉可以刷新", then
// "松开立即刷新" once pulled far enough, "Brightwick正在为您刷新数据..." while refreshing,
// and under it the time of the last refresh ("最后更新：今天 HH:mm").
class RefreshHeader : public RefreshControl {
    Q_OBJECT
public:
    explicit RefreshHeader(ListScrollView *scrollView, std::function<void()> handler = {});

    QDateTime lastUpdated() const { return m_lastUpdated; }
    QString lastUpdatedText() const;
    // "最后更新：" and the time: "今天 HH:mm" today, "MM-dd HH:mm" this year, else the full date.
    static QString lastUpdatedText(const QDateTime &updated, const QDateTime &now);

protected:
    qreal pullDistance() const override;
    QRectF bandFrame() const override;
    void openBand(bool open) override;
    qreal openOffset() const override;
    bool arrowPointsDownWhenIdle() const override { return true; }
    void stateChanged(State previous) override;
    void placeLines(qreal left, qreal width) override;

private:
    Label *m_time = nullptr;
    QDateTime m_lastUpdated;
};

} // namespace platform
