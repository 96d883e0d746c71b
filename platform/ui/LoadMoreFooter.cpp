#include "platform/ui/LoadMoreFooter.h"

#include "platform/ui/Label.h"
#include "platform/ui/ListScrollView.h"

#include <algorithm>

namespace platform {

LoadMoreFooter::LoadMoreFooter(ListScrollView *scrollView, std::function<void()> handler)
    : RefreshControl(scrollView, std::move(handler),
                     {QStringLiteral("上拉可以加载更多数据"), QStringLiteral("松开立即加载更多数据"), QStringLiteral("Brightwick正在为您加载数据...")})
{
    setState(State::Idle);
    place();
}

qreal LoadMoreFooter::pullDistance() const
{
    ListScrollView *view = scrollView();
    if (!view)
        return 0;
    // Measured from where the content's end (or, for short content, its top) rests.
    const qreal rest = std::max(view->maximumOffset().y(), view->minimumOffset().y());
    return view->contentOffset().y() - rest;
}

QRectF LoadMoreFooter::bandFrame() const
{
    ListScrollView *view = scrollView();
    const qreal contentBottom = std::max(view->contentSize().height(), view->frame().height() - view->contentInset().top);
    return QRectF(0, contentBottom - view->contentOffset().y(), view->frame().width(), kHeight);
}

void LoadMoreFooter::openBand(bool open)
{
    ListScrollView *view = scrollView();
    EdgeInsets inset = view->contentInset();
    if (open) {
        // Content shorter than the view ends where the view does (bandFrame()): the inset
        // also spans the gap down to there, so the open band shows while it loads.
        const qreal gap = std::max<qreal>(0, view->frame().height() - inset.top - inset.bottom - view->contentSize().height());
        m_openInset = kHeight + gap;
        m_openOnShortContent = gap > 0;
        inset.bottom += m_openInset;
    } else {
        inset.bottom -= m_openInset;
        m_openInset = 0;
        m_openOnShortContent = false;
    }
    view->setContentInset(inset);
}

qreal LoadMoreFooter::openOffset() const
{
    ListScrollView *view = scrollView();
    return std::max(view->maximumOffset().y(), view->minimumOffset().y());
}

void LoadMoreFooter::placeLines(qreal left, qreal width)
{
    statusLabel()->setFrame(QRectF(left, 0, width, bounds().height()));
}

} // namespace platform
