#include "platform/ui/ScrollView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Control.h"
#include "platform/ui/PanGestureRecognizer.h"

#include <QEasingCurve>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace platform {

namespace {
// How far a flick carries: distance = velocity * kCarry (seconds), as a phone's normal rate.
constexpr double kCarry = 0.35;
constexpr double kFlickSpeed = 60;
} // namespace

ScrollView::ScrollView(QWidget *parent)
    : View(parent)
    , m_content(new View(this))
    , m_pan(new PanGestureRecognizer)
{
    init();
}

ScrollView::ScrollView(const QRectF &frame, QWidget *parent)
    : View(frame, parent)
    , m_content(new View(this))
    , m_pan(new PanGestureRecognizer)
{
    init();
}

void ScrollView::init()
{
    m_content->markAsContentHostOf(this);
    m_content->show();
    setClipsToBounds(true);
    m_pan->addTarget([this](GestureRecognizer *) { onPan(); });
    addGestureRecognizer(m_pan);
    layoutSubviews();
}

void ScrollView::setContentSize(const QSizeF &size)
{
    m_contentSize = size;
    layoutSubviews();
}

void ScrollView::setContentInset(const EdgeInsets &inset)
{
    const bool endCameCloser = inset.bottom < m_inset.bottom || inset.right < m_inset.right;
    m_inset = inset;
    layoutSubviews();
    if (endCameCloser)
        comeBackToEnd();
}

void ScrollView::comeBackToEnd()
{
    if (m_dragging)
        return;
    const QPointF end = maximumOffset();
    // A slide under way (to a row, a glide, a bounce) may be heading past the new end too.
    const bool sliding = m_animation && m_animation->state() == QAbstractAnimation::Running;
    const QPointF heading = sliding ? m_animation->endValue().toPointF() : m_offset;
    if (heading.x() <= end.x() && heading.y() <= end.y())
        return;
    const QPointF target(qMin(heading.x(), end.x()), qMin(heading.y(), end.y()));
    stopSliding();
    const QPointer<ScrollView> self(this);
    const bool slides = Animation::animateValue(m_content, m_offset, target, [self](const QVariant &offset) {
        if (self)
            self->applyOffset(offset.toPointF());
    });
    if (!slides)
        applyOffset(target);
}

void ScrollView::stopSliding()
{
    // A stopped animation never reports finished: a deceleration cut short ends here.
    if (m_animation)
        m_animation->stop();
    m_decelerating = false;
    Animation::stopValue(m_content);
}

void ScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    m_pan->setEnabled(enabled);
}

QPointF ScrollView::minimumOffset() const
{
    return QPointF(-m_inset.left, -m_inset.top);
}

QPointF ScrollView::maximumOffset() const
{
    const QPointF min = minimumOffset();
    return QPointF(qMax(min.x(), m_contentSize.width() + m_inset.right - qreal(width())),
                   qMax(min.y(), m_contentSize.height() + m_inset.bottom - qreal(height())));
}

QPointF ScrollView::clamp(const QPointF &offset) const
{
    const QPointF min = minimumOffset();
    const QPointF max = maximumOffset();
    return QPointF(qBound(min.x(), offset.x(), max.x()), qBound(min.y(), offset.y(), max.y()));
}

void ScrollView::layoutSubviews()
{
    // The plane covers the content and at least the view, so touches land on it everywhere.
    const QSizeF plane(qMax(m_contentSize.width(), qreal(width())) + qMax<qreal>(0, -m_offset.x()),
                       qMax(m_contentSize.height(), qreal(height())) + qMax<qreal>(0, -m_offset.y()));
    m_content->setFrame(QRectF(QPointF(-m_offset.x(), -m_offset.y()), plane));
    m_content->lower();
}

void ScrollView::applyOffset(const QPointF &offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    layoutSubviews();
    update();
    contentOffsetChanged();
    if (onDidScroll)
        onDidScroll(this);
}

void ScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    stopSliding();
    if (animated && Animation::animationsEnabled()) {
        animateTo(offset, 300, false);
        return;
    }
    applyOffset(offset);
}

QRectF ScrollView::unobscuredArea() const
{
    const QPointF topLeft(qMax<qreal>(0, m_inset.left), qMax<qreal>(0, m_inset.top));
    const QPointF bottomRight(qreal(width()) - qMax<qreal>(0, m_inset.right), qreal(height()) - qMax<qreal>(0, m_inset.bottom));
    return QRectF(topLeft, bottomRight);
}

void ScrollView::scrollRectToVisible(const QRectF &rect, bool animated)
{
    const QRectF clear = unobscuredArea();
    QPointF target = m_offset;
    if (rect.bottom() > target.y() + clear.bottom())
        target.setY(rect.bottom() - clear.bottom());
    if (rect.top() < target.y() + clear.top())
        target.setY(rect.top() - clear.top());
    if (rect.right() > target.x() + clear.right())
        target.setX(rect.right() - clear.right());
    if (rect.left() < target.x() + clear.left())
        target.setX(rect.left() - clear.left());
    setContentOffset(clamp(target), animated);
}

void ScrollView::animateTo(const QPointF &target, int ms, bool deceleration)
{
    if (m_animation)
        m_animation->stop();
    Animation::stopValue(m_content);
    auto *anim = new QVariantAnimation(this);
    anim->setStartValue(m_offset);
    anim->setEndValue(target);
    anim->setDuration(qMax(1, int(ms * Animation::speedFactor())));
    anim->setEasingCurve(deceleration ? QEasingCurve::OutCubic : QEasingCurve::InOutQuad);
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { applyOffset(v.toPointF()); });
    connect(anim, &QAbstractAnimation::finished, this, [this, deceleration] {
        if (deceleration) {
            m_decelerating = false;
            if (onDidEndDecelerating)
                onDidEndDecelerating(this);
        } else if (onDidEndScrollingAnimation) {
            onDidEndScrollingAnimation(this);
        }
    });
    m_animation = anim;
    // A glide is the finger's and a press only stops it (catchGlide()); a slide to a place the
    // code chose (the refresh band opening or closing) moves the rows under a tap like any
    // animation, so they take no touches until it ends.
    if (deceleration)
        m_decelerating = true;
    else
        Animation::moveWith(m_content, anim);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void ScrollView::onPan()
{
    switch (m_pan->state()) {
    case GestureRecognizer::State::Began:
        stopSliding();
        m_glideCaught = false;
        m_dragging = true;
        m_dragStart = m_offset;
        if (onWillBeginDragging)
            onWillBeginDragging(this);
        [[fallthrough]];
    case GestureRecognizer::State::Changed: {
        QPointF wanted = m_dragStart - m_pan->translation();
        // Only the axes with a range to move in follow the finger (the content and its insets
        // larger than the view, as a short list under a raised bar), and the vertical one of
        // a view asked to bounce always (a list that can be pulled).
        const QPointF least = minimumOffset();
        const QPointF most = maximumOffset();
        if (most.x() <= least.x())
            wanted.setX(m_offset.x());
        if (most.y() <= least.y() && !(m_alwaysBounceVertical && m_bounces))
            wanted.setY(m_offset.y());
        const QPointF clamped = clamp(wanted);
        // Past an edge the content follows at half speed (or not at all without bounce).
        const QPointF next = m_bounces ? clamped + (wanted - clamped) / 2 : clamped;
        // Once the content moves, the press is the scroll's: the button it started on
        // must not act on the release, which lands on it again as it moved along.
        if (next != m_offset)
            Control::cancelTrackingInside(this);
        applyOffset(next);
        break;
    }
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled: {
        m_dragging = false;
        settle(m_pan->velocity());
        break;
    }
    default:
        break;
    }
}

QPointF ScrollView::restingOffset(const QPointF &velocity) const
{
    // Velocity is the finger's; the content offset moves the other way.
    if (m_paging && width() > 0 && height() > 0) {
        const QSizeF page = size();
        auto pageFor = [](qreal offset, qreal start, qreal length, qreal speed) {
            qreal index = std::round(offset / length);
            if (speed < -kFlickSpeed * 4)
                index = std::floor(start / length) + 1;
            else if (speed > kFlickSpeed * 4)
                index = std::ceil(start / length) - 1;
            return index * length;
        };
        return clamp(QPointF(pageFor(m_offset.x(), m_dragStart.x(), page.width(), velocity.x()),
                             pageFor(m_offset.y(), m_dragStart.y(), page.height(), velocity.y())));
    }
    return clamp(m_offset - velocity * kCarry);
}

void ScrollView::settle(const QPointF &velocity)
{
    QPointer<ScrollView> self(this);
    if (onDidEndDragging)
        onDidEndDragging(this, restingOffset(velocity) != m_offset);
    if (!self)
        return;
    // Asked again: the listener may have changed the insets (a refresh band opening).
    const QPointF target = restingOffset(velocity);
    if (target == m_offset)
        return;
    if (onWillBeginDecelerating)
        onWillBeginDecelerating(this);
    animateTo(target, m_paging ? 300 : 600, true);
}

bool ScrollView::catchGlide()
{
    if (!m_decelerating)
        return false;
    if (m_animation)
        m_animation->stop();
    m_decelerating = false;
    m_glideCaught = true;
    return true;
}

void ScrollView::releaseCaughtGlide()
{
    if (!m_glideCaught)
        return;
    m_glideCaught = false;
    const QPointF target = restingOffset(QPointF());
    if (target != m_offset) {
        if (onWillBeginDecelerating)
            onWillBeginDecelerating(this);
        animateTo(target, 300, true);
    } else if (onDidEndDecelerating) {
        // The glide ended here: whoever waits for the content to rest hears it now.
        onDidEndDecelerating(this);
    }
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    if (!m_scrollEnabled) {
        event->ignore();
        return;
    }
    QPointF delta = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 2.0 : QPointF(event->pixelDelta());
    Animation::stopValue(m_content);
    applyOffset(clamp(m_offset - delta));
    event->accept();
}

} // namespace platform
