#include "platform/ui/RefreshControl.h"

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListScrollView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace platform {

namespace {
// As long as the content's slide to a place it is sent to.
constexpr double kRefreshBandCloseSeconds = 0.3;
} // namespace

RefreshControl::RefreshControl(ListScrollView *scrollView, std::function<void()> handler, const QStringList &texts)
    : m_scrollView(scrollView), m_handler(std::move(handler)), m_texts(texts)
{
    // The band lives beside the content plane, in the gap that pulling opens.
    QWidget::setParent(scrollView);
    setBackgroundColor(Qt::transparent);
    setUserInteractionEnabled(false);
    m_status = new Label();
    m_status->setFont(Font::boldSystem(13));
    m_status->setTextColor(Color::rgb(90, 90, 90));
    m_status->setTextAlignment(Qt::AlignHCenter);
    addLine(m_status);
    m_spinner = new ActivityIndicator(ActivityIndicator::Style::Gray);
    addSubview(m_spinner);
    layoutSubviews();
    // A short list (no row, a few rows, an empty page after a failed load) must still take
    // the pull that refreshes or pages it.
    scrollView->setAlwaysBounceVertical(true);
    scrollView->addScrollListener(this, [this](ListScrollView::ScrollEvent event) { scrolled(int(event)); });
    show();
}

QString RefreshControl::statusText() const
{
    return m_status->text();
}

void RefreshControl::setFirstIdleText(const QString &text)
{
    if (m_pulledOnce)
        return;
    m_firstIdleText = text;
    if (m_state == State::Idle)
        setLineText(m_status, text);
}

void RefreshControl::addLine(Label *line)
{
    m_lines.append(line);
    addSubview(line);
    layoutSubviews();
}

void RefreshControl::setLineText(Label *line, const QString &text)
{
    if (line->text() == text)
        return;
    line->setText(text);
    layoutSubviews();
    update();
}

QString RefreshControl::textOf(State state) const
{
    if (state == State::Idle && !m_pulledOnce && !m_firstIdleText.isEmpty())
        return m_firstIdleText;
    return m_texts.value(int(state));
}

void RefreshControl::setState(State state)
{
    const State previous = m_state;
    m_state = state;
    // Only a pull past the band hands the idle status over to the control's own text.
    if (state == State::Pulling)
        m_pulledOnce = true;
    setLineText(m_status, textOf(state));
    if (state == State::Refreshing)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
    if (previous != state)
        stateChanged(previous);
    layoutSubviews();
    update();
}

void RefreshControl::place()
{
    if (!m_scrollView)
        return;
    setFrame(bandFrame());
    raise();
}

void RefreshControl::scrolled(int event)
{
    place();
    if (m_state == State::Refreshing || !m_scrollView)
        return;
    switch (ListScrollView::ScrollEvent(event)) {
    case ListScrollView::ScrollEvent::DidScroll:
        if (m_scrollView->isDragging())
            setState(pullDistance() > kHeight ? State::Pulling : State::Idle);
        break;
    case ListScrollView::ScrollEvent::DidEndDragging:
        if (m_state == State::Pulling)
            beginRefreshing();
        break;
    default:
        break;
    }
}

void RefreshControl::beginRefreshing()
{
    if (m_state == State::Refreshing || !m_scrollView)
        return;
    setState(State::Refreshing);
    openBand(true);
    // A drag that just ended is settling towards the old edge: move to the open band once
    // it has started, unless the refresh is already over by then.
    QPointer<RefreshControl> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (self && self->isRefreshing() && self->m_scrollView && !self->m_scrollView->isDragging()) {
            ListScrollView *view = self->m_scrollView;
            view->setContentOffset(QPointF(view->contentOffset().x(), self->openOffset()), true);
        }
    }, Qt::QueuedConnection);
    if (m_handler)
        m_handler();
    if (self)
        place();
}

void RefreshControl::endRefreshing()
{
    if (m_state != State::Refreshing)
        return;
    setState(State::Idle);
    if (ListScrollView *view = m_scrollView) {
        const bool backToTop = closesToTop();
        // A shrinking inset brings content that stood in a band at the end back to the new end:
        // in a block it slides there, as a scroll to a place does, rather than jumping.
        Animation::animate(kRefreshBandCloseSeconds, [this] { openBand(false); });
        // Slide back inside the content's new bounds.
        const QPointF offset = view->contentOffset();
        const qreal y = backToTop ? view->minimumOffset().y()
                                  : std::clamp(offset.y(), view->minimumOffset().y(),
                                               std::max(view->minimumOffset().y(), view->maximumOffset().y()));
        // Set where it stands too: a slide to the open band that has just begun (its first
        // frame still to come) would otherwise carry the list on past its bounds and leave it there.
        if (!view->isDragging())
            view->setContentOffset(QPointF(offset.x(), y), y != offset.y());
    }
    place();
}

namespace {
// The arrow's and the spinner's centre stands this far left of the text, and at least this
// far in from the band's left edge.
constexpr qreal kRefreshIndicatorGap = 24;
constexpr qreal kRefreshIndicatorMargin = 20;
} // namespace

void RefreshControl::layoutSubviews()
{
    if (!m_status || !m_spinner)
        return;
    // The lines stand centred in the band while that leaves the arrow room on their left; a
    // longer text moves them over to the right of it. The arrow stands left of the longest
    // line wherever it is drawn, and is drawn there on every frame of a pull: it is placed
    // here, once per text or size.
    const qreal widest = widestLine();
    const qreal room = kRefreshIndicatorMargin + kRefreshIndicatorGap;
    const qreal left = std::clamp(2 * room - (bounds().width() - widest), qreal(0), room);
    const qreal width = bounds().width() - left;
    placeLines(left, width);
    const qreal textLeft = left + std::max<qreal>(0, (width - widest) / 2);
    m_indicatorX = std::max(kRefreshIndicatorMargin, textLeft - kRefreshIndicatorGap);
    m_spinner->setFrame(QRectF(m_indicatorX - 10, (bounds().height() - 20) / 2, 20, 20));
}

void RefreshControl::placeLines(qreal left, qreal width)
{
    m_status->setFrame(QRectF(left, 12, width, 18));
}

qreal RefreshControl::widestLine() const
{
    qreal widest = 0;
    for (const Label *line : m_lines)
        widest = std::max(widest, line->sizeThatFits(QSizeF(bounds().width(), 20)).width());
    return widest;
}

void RefreshControl::drawContent(QPainter &painter)
{
    if (m_state == State::Refreshing)
        return;
    // The arrow turns over once letting go would start refreshing.
    const bool down = arrowPointsDownWhenIdle() == (m_state == State::Idle);
    const QPointF c(m_indicatorX, bounds().height() / 2);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Color::rgb(150, 150, 150), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal dir = down ? 1 : -1;
    painter.drawLine(c - QPointF(0, 11 * dir), c + QPointF(0, 11 * dir));
    QPainterPath head;
    head.moveTo(c + QPointF(-6, 5 * dir));
    head.lineTo(c + QPointF(0, 11 * dir));
    head.lineTo(c + QPointF(6, 5 * dir));
    painter.drawPath(head);
}

} // namespace platform
