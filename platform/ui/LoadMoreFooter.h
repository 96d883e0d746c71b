#pragma once

#include "platform/ui/RefreshControl.h"

namespace platform {

// Load-more under the last row of a table or grid: "上拉可以加载更多数据", then
// "松开立即加载更多数据" once pulled far enough, "Brightwick正在为您加载数据..." while loading.
class LoadMoreFooter : public RefreshControl {
    Q_OBJECT
public:
    explicit LoadMoreFooter(ListScrollView *scrollView, std::function<void()> handler = {});

protected:
    qreal pullDistance() const override;
    QRectF bandFrame() const override;
    void openBand(bool open) override;
    qreal openOffset() const override;
    bool arrowPointsDownWhenIdle() const override { return false; }
    // Content shorter than its view rested at its top before the pull: the band only lifted
    // it so as to show, and closing puts it back there, however many rows came meanwhile.
    bool closesToTop() const override { return m_openOnShortContent; }
    void placeLines(qreal left, qreal width) override;

private:
    // What openBand(true) added to the bottom inset, taken away again on closing.
    qreal m_openInset = 0;
    // The band opened under content shorter than the view (its inset spans the gap too).
    bool m_openOnShortContent = false;
};

} // namespace platform
