/*
 * Keeps a two-line band just above a scroll view's content and turns that view's offset and top
 * inset into the distances and frames the shared refresh logic asks for. The second line says when
 * the last refresh ended, a time that moves on when the state leaves Refreshing. It lives only in
 * this object, so a new header starts without a record.
 */
#include "platform/ui/RefreshHeader.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListScrollView.h"

namespace platform {

RefreshHeader::RefreshHeader(ListScrollView *scrollView, std::function<void()> handler)
    : RefreshControl(scrollView, std::move(handler),
                     {QStringLiteral("下拉可以刷新"), QStringLiteral("松开立即刷新"), QStringLiteral("Brightwick正在为您刷新数据...")})
{
    m_time = new Label();
    m_time->setFont(Font::boldSystem(12));
    m_time->setTextColor(Color::rgb(150, 150, 150));
    m_time->setTextAlignment(Qt::AlignHCenter);
    addLine(m_time);
    setLineText(m_time, lastUpdatedText(m_lastUpdated, QDateTime::currentDateTime()));
    setState(State::Idle);
    place();
}

QString RefreshHeader::lastUpdatedText(const QDateTime &updated, const QDateTime &now)
{
    QString when;
    if (!updated.isValid())
        when = QStringLiteral("无记录");
    else if (updated.date() == now.date())
        when = QStringLiteral("今天 ") + updated.toString(QStringLiteral("HH:mm"));
    else if (updated.date().year() == now.date().year())
        when = updated.toString(QStringLiteral("MM-dd HH:mm"));
    else
        when = updated.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return QStringLiteral("最后更新：%1").arg(when);
}

QString RefreshHeader::lastUpdatedText() const
{
    return m_time ? m_time->text() : QString();
}

void RefreshHeader::stateChanged(State previous)
{
    // A refresh that has just ended is the new "last update".
    if (previous == State::Refreshing)
        m_lastUpdated = QDateTime::currentDateTime();
    // Worded again against the current time, so yesterday's refresh stops reading "今天" at the next
    // change of state.
    setLineText(m_time, lastUpdatedText(m_lastUpdated, QDateTime::currentDateTime()));
}

qreal RefreshHeader::pullDistance() const
{
    ListScrollView *view = scrollView();
    // Measured from the inset edge: with a top inset of 20, an offset of -90 is a pull of 70.
    return view ? view->minimumOffset().y() - view->contentOffset().y() : 0;
}

QRectF RefreshHeader::bandFrame() const
{
    ListScrollView *view = scrollView();
    // Right above the content's top edge, wherever the content is now.
    return QRectF(0, -view->contentOffset().y() - kHeight, view->frame().width(), kHeight);
}

void RefreshHeader::openBand(bool open)
{
    ListScrollView *view = scrollView();
    EdgeInsets inset = view->contentInset();
    // Added to the inset, not set in its place, so the owner's own top inset survives; each
    // opening needs one closing, or the inset drifts by 60.
    inset.top += open ? kHeight : -kHeight;
    view->setContentInset(inset);
}

qreal RefreshHeader::openOffset() const
{
    return scrollView()->minimumOffset().y();
}

void RefreshHeader::placeLines(qreal left, qreal width)
{
    RefreshControl::placeLines(left, width);
    m_time->setFrame(QRectF(left, 32, width, 16));
}

} // namespace platform
