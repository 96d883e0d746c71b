#include "platform/ui/View.h"

#include "platform/ui/Animation.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

#include <QChildEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform {

namespace {

const QString kViewBorderLayerName = QStringLiteral("bw-view-border");

// A place a hair off a whole point (the sum of a few fractions) counts as the whole point.
constexpr qreal kViewEdgeSlack = 1e-6;

// Points to the pixels the painter writes: 2 on a 2x screen or in a 2x picture.
qreal viewDeviceScale(const QPainter &painter)
{
    const QTransform transform = painter.deviceTransform();
    const qreal scale = std::hypot(transform.m11(), transform.m12());
    return scale > 0 ? scale : 1.0;
}

qreal viewSnapToPixel(qreal value, qreal scale)
{
    return std::floor(value * scale + 0.5) / scale;
}

// The span [from, to] moved to whole device pixels. A span thinner than a pixel keeps one
// pixel, the one where it starts, so a hairline never vanishes.
std::pair<qreal, qreal> viewSnapSpan(qreal from, qreal to, qreal scale)
{
    qreal start = viewSnapToPixel(from, scale);
    qreal end = viewSnapToPixel(to, scale);
    if (to > from && end <= start) {
        start = std::floor(from * scale + kViewEdgeSlack) / scale;
        end = start + 1 / scale;
    }
    return {start, end};
}

QPainterPath viewRoundedPath(const QRectF &box, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    return path;
}

// The ring a border covers: it lies inside the box and its outer edge is the box's rounded
// edge itself, the edge that clips the content, so nothing of the content shows beyond it.
QPainterPath viewBorderPath(const QRectF &box, qreal radius, qreal width)
{
    radius = std::max<qreal>(0, std::min({radius, box.width() / 2, box.height() / 2}));
    QPainterPath path = viewRoundedPath(box, radius);
    const QRectF inner = box.adjusted(width, width, -width, -width);
    if (inner.width() > 0 && inner.height() > 0) {
        const qreal innerRadius = std::max<qreal>(radius - width, 0);
        path.addRoundedRect(inner, innerRadius, innerRadius);
        path.setFillRule(Qt::OddEvenFill);
    }
    return path;
}

// The whole points a rounded box touches, row by row: the widest part of its outline within
// each row, so its smooth edge keeps every pixel it partly covers.
QRegion viewCoveringRegion(const QRectF &box, qreal radius)
{
    radius = std::max<qreal>(0, std::min({radius, box.width() / 2, box.height() / 2}));
    const int top = int(std::floor(box.top() + kViewEdgeSlack));
    const int bottom = int(std::ceil(box.bottom() - kViewEdgeSlack));
    const qreal straightTop = box.top() + radius;
    const qreal straightBottom = box.bottom() - radius;
    QRegion region;
    QRect run;
    for (int y = top; y < bottom; ++y) {
        qreal dy = 0;
        if (y + 1 < straightTop)
            dy = straightTop - (y + 1);
        else if (y > straightBottom)
            dy = y - straightBottom;
        const qreal inset = radius - std::sqrt(std::max<qreal>(0, radius * radius - dy * dy));
        const int left = int(std::floor(box.left() + inset + kViewEdgeSlack));
        const int right = int(std::ceil(box.right() - inset - kViewEdgeSlack));
        const QRect row(left, y, std::max(0, right - left), 1);
        if (!run.isEmpty() && run.left() == row.left() && run.right() == row.right()) {
            run.setBottom(y);
            continue;
        }
        region += run;
        run = row;
    }
    region += run;
    return region;
}

// Paints its view's border over everything the view holds, and stays above every other child
// of the view however they come or move. It takes no touches and is no subview: the view's
// hierarchy, tags and hit tests never see it.
class ViewBorderLayer : public QWidget {
public:
    explicit ViewBorderLayer(View *view)
        : QWidget(view), m_view(view)
    {
        setObjectName(kViewBorderLayerName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(view->rect());
        view->installEventFilter(this);
        for (QObject *child : view->children()) {
            if (child != this && child->isWidgetType())
                child->installEventFilter(this);
        }
        show();
    }

    static ViewBorderLayer *of(View *view)
    {
        return static_cast<ViewBorderLayer *>(view->findChild<QWidget *>(kViewBorderLayerName, Qt::FindDirectChildrenOnly));
    }

    void keepOnTop()
    {
        if (m_view->children().last() != this)
            raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view) {
            switch (event->type()) {
            case QEvent::ChildAdded:
            case QEvent::ChildPolished: {
                // A widget given the view as its parent lands on top of the others.
                QObject *child = static_cast<QChildEvent *>(event)->child();
                if (child != this && child->isWidgetType()) {
                    child->installEventFilter(this);
                    keepOnTop();
                }
                break;
            }
            case QEvent::Resize:
                setGeometry(m_view->rect());
                break;
            default:
                break;
            }
        } else if (event->type() == QEvent::ZOrderChange && watched->parent() == m_view) {
            // A child raised (by addSubview or by itself) must not cover the border.
            keepOnTop();
        }
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.fillPath(viewBorderPath(m_view->paintedBounds(painter), m_view->cornerRadius(), m_view->borderWidth()),
                         m_view->borderColor());
    }

private:
    View *m_view;
};

// Makes, refreshes or removes the layer that draws the view's border.
void viewUpdateBorder(View *view)
{
    ViewBorderLayer *layer = ViewBorderLayer::of(view);
    if (view->borderWidth() <= 0 || view->borderColor().alpha() == 0) {
        delete layer;
        return;
    }
    if (!layer)
        layer = new ViewBorderLayer(view);
    layer->keepOnTop();
    layer->update();
}

} // namespace

View::View(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

View::View(const QRectF &frame, QWidget *parent)
    : View(parent)
{
    setFrame(frame);
}

View::~View()
{
    for (GestureRecognizer *recognizer : m_recognizers)
        recognizer->detachFromView();
}

void View::cutOffChild(QObject *child)
{
    const auto cut = [this](QObject *object) {
        QObject::disconnect(object, nullptr, this, nullptr);
        object->removeEventFilter(this);
    };
    cut(child);
    for (QObject *descendant : child->findChildren<QObject *>())
        cut(descendant);
}

void View::setFrame(const QRectF &frame)
{
    const QSizeF oldSize = m_frame.size();
    Animation::set(this, Animation::Property::Frame, m_frame, m_shownFrame, frame,
                   [this](const QRectF &f) { setShownFrame(f); });
    if (m_frame.size() != oldSize)
        autoresizeSubviews(oldSize);
}

namespace {

// One axis of a resizing mask: `delta` shared out among the flexible parts of the span
// (leading margin, length, trailing margin), by their sizes.
void viewAutoresizeAxis(qreal &origin, qreal &length, qreal oldSpan, qreal delta, bool lead, bool stretch, bool trail)
{
    const int flexible = int(lead) + int(stretch) + int(trail);
    if (flexible == 0)
        return;
    const qreal leadPart = lead ? std::max<qreal>(origin, 0) : 0;
    const qreal lengthPart = stretch ? std::max<qreal>(length, 0) : 0;
    const qreal trailPart = trail ? std::max<qreal>(oldSpan - origin - length, 0) : 0;
    const qreal total = leadPart + lengthPart + trailPart;
    const auto share = [&](bool flex, qreal part) {
        if (!flex)
            return qreal(0);
        return total > 0 ? delta * part / total : delta / flexible;
    };
    origin += share(lead, leadPart);
    length = std::max<qreal>(0, length + share(stretch, lengthPart));
}

} // namespace

void View::autoresizeSubviews(const QSizeF &oldSize)
{
    const QSizeF delta = m_frame.size() - oldSize;
    for (View *view : subviews()) {
        const AutoresizingMask mask = view->m_autoresizingMask;
        if (mask == AutoresizingNone)
            continue;
        QRectF f = view->m_frame;
        qreal x = f.x(), y = f.y(), w = f.width(), h = f.height();
        viewAutoresizeAxis(x, w, oldSize.width(), delta.width(), mask & FlexibleLeftMargin, mask & FlexibleWidth,
                           mask & FlexibleRightMargin);
        viewAutoresizeAxis(y, h, oldSize.height(), delta.height(), mask & FlexibleTopMargin, mask & FlexibleHeight,
                           mask & FlexibleBottomMargin);
        view->setFrame(QRectF(x, y, w, h));
    }
}

void View::setCenter(const QPointF &center)
{
    QRectF frame = m_frame;
    frame.moveCenter(center);
    setFrame(frame);
}

void View::setScale(qreal scale)
{
    Animation::set(this, Animation::Property::Scale, m_scale, m_shownScale, scale,
                   [this](qreal s) { setShownScale(s); });
}

void View::setShownFrame(const QRectF &frame)
{
    m_shownFrame = frame;
    applyGeometry();
}

void View::setShownScale(qreal scale)
{
    m_shownScale = scale;
    applyGeometry();
}

void View::applyGeometry()
{
    // A scaled view keeps its centre; its content is laid out in the scaled size.
    QRectF shown = m_shownFrame;
    if (m_shownScale != 1.0) {
        const QPointF c = shown.center();
        shown.setSize(shown.size() * std::max<qreal>(m_shownScale, 0));
        shown.moveCenter(c);
    }
    // A widget's geometry is whole points: the widget covers the frame, and the view draws
    // its content that fraction of a point into it. The fraction carries over to the
    // subviews, whose frames count from where the content starts.
    const auto *parentView = qobject_cast<const View *>(parentWidget());
    const QPointF origin = shown.topLeft() + (parentView ? parentView->m_fraction : QPointF());
    const QSizeF extent(std::max<qreal>(shown.width(), 0), std::max<qreal>(shown.height(), 0));
    const auto cover = [](qreal from, qreal length, int &start, int &size, qreal &fraction) {
        start = int(std::floor(from + kViewEdgeSlack));
        fraction = std::max<qreal>(0, from - start);
        if (fraction < kViewEdgeSlack)
            fraction = 0;
        size = length > 0 ? std::max(1, int(std::ceil(from + length - kViewEdgeSlack)) - start) : 0;
    };
    int x = 0, y = 0, w = 0, h = 0;
    qreal fx = 0, fy = 0;
    cover(origin.x(), extent.width(), x, w, fx);
    cover(origin.y(), extent.height(), y, h, fy);
    const QRect covering(x, y, w, h);
    const QPointF fraction(fx, fy);
    const bool shifted = fraction != m_fraction;
    const bool sized = extent != m_shownExtent;
    if (covering == geometry() && !shifted && !sized)
        return;
    m_fraction = fraction;
    m_shownExtent = extent;
    const bool resized = covering.size() != QWidget::size();
    if (covering != geometry())
        setGeometry(covering);
    if (shifted || sized) {
        applyMask();
        update();
        if (ViewBorderLayer *layer = ViewBorderLayer::of(this))
            layer->update();
    }
    if (shifted) {
        for (View *child : findChildren<View *>(Qt::FindDirectChildrenOnly))
            child->applyGeometry();
    }
    // A view not on screen gets no resize event until shown; its layout must not wait.
    if (resized && !isVisible())
        layoutIfNeeded();
}

QRectF View::shownRectInWidget() const
{
    const QRectF shown(m_fraction, m_shownExtent);
    // A widget sized by other means than its frame (a layout of plain widgets) is drawn whole.
    const QSize covered(shown.width() > 0 ? std::max(1, int(std::ceil(shown.right() - kViewEdgeSlack))) : 0,
                        shown.height() > 0 ? std::max(1, int(std::ceil(shown.bottom() - kViewEdgeSlack))) : 0);
    return covered == QWidget::size() ? shown : QRectF(rect());
}

QRectF View::paintedBounds(const QPainter &painter) const
{
    const qreal scale = viewDeviceScale(painter);
    const QRectF shown = shownRectInWidget();
    const auto [left, right] = viewSnapSpan(shown.left(), shown.right(), scale);
    const auto [top, bottom] = viewSnapSpan(shown.top(), shown.bottom(), scale);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

View *View::superview() const
{
    View *parent = qobject_cast<View *>(parentWidget());
    // A scroll view hosts its subviews in an inner content view; they report the scroll view.
    if (parent && parent->m_hostOf)
        return parent->m_hostOf;
    return parent;
}

QList<View *> View::subviews() const
{
    const View *host = const_cast<View *>(this)->contentHost();
    QList<View *> result;
    // QWidget keeps its children in stacking order, back to front.
    for (QObject *child : host->children()) {
        auto *view = qobject_cast<View *>(child);
        if (view && !view->m_hostOf)
            result.append(view);
    }
    return result;
}

void View::markAsContentHostOf(View *owner)
{
    m_hostOf = owner;
}

void View::attach(View *view, int index)
{
    if (!view || view == this)
        return;
    View *host = contentHost();
    if (view->parentWidget() != host)
        view->setParent(host);
    // An index past every child of the host means the top. Screens add a view per element
    // of a reply this way, so that case looks at no sibling: a view just given its parent
    // is already the host's last child, the top of the stack.
    const QObjectList &children = host->children();
    if (index >= children.size()) {
        if (children.last() != view)
            view->raise();
    } else {
        // `index` is the place among the other subviews, back to front.
        QList<View *> others = subviews();
        others.removeOne(view);
        index = std::clamp(index, 0, int(others.size()));
        if (index >= others.size())
            view->raise();
        else
            view->stackUnder(others.at(index));
    }
    view->applyGeometry();
    view->QWidget::setVisible(!view->m_hidden);
}

int View::indexAmongOthers(View *view, View *sibling) const
{
    QList<View *> others = subviews();
    others.removeOne(view);
    return others.indexOf(sibling);
}

void View::addSubview(View *view)
{
    attach(view, INT_MAX);
}

void View::insertSubview(View *view, int index)
{
    attach(view, index);
}

void View::insertSubviewBelow(View *view, View *sibling)
{
    const int index = indexAmongOthers(view, sibling);
    attach(view, index < 0 ? INT_MAX : index);
}

void View::insertSubviewAbove(View *view, View *sibling)
{
    const int index = indexAmongOthers(view, sibling);
    attach(view, index < 0 ? INT_MAX : index + 1);
}

void View::bringSubviewToFront(View *view)
{
    if (view && view->superview() == this)
        view->raise();
}

void View::sendSubviewToBack(View *view)
{
    if (view && view->superview() == this)
        view->lower();
}

void View::removeFromSuperview()
{
    if (!parentWidget())
        return;
    // Giving up the keyboard first keeps the keyboard emulation in step.
    endEditing();
    QWidget::setVisible(false);
    setParent(nullptr);
}

bool View::isDescendantOf(const View *view) const
{
    for (const QWidget *w = this; w; w = w->parentWidget()) {
        if (w == view)
            return true;
    }
    return false;
}

Window *View::window() const
{
    for (QWidget *w = const_cast<View *>(this); w; w = w->parentWidget()) {
        if (auto *window = qobject_cast<Window *>(w))
            return window;
    }
    return nullptr;
}

View *View::viewWithTag(int tag)
{
    if (m_tag == tag)
        return this;
    for (View *child : subviews()) {
        if (View *found = child->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

void View::setVisible(bool visible)
{
    m_hidden = !visible;
    QWidget::setVisible(visible);
}

void View::setAlpha(qreal alpha)
{
    alpha = std::clamp<qreal>(alpha, 0, 1);
    Animation::set(this, Animation::Property::Alpha, m_alpha, m_shownAlpha, alpha,
                   [this](qreal a) { setShownAlpha(a); });
}

void View::setShownAlpha(qreal alpha)
{
    m_shownAlpha = alpha;
    // A transparent view lets touches through to what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_interaction || m_shownAlpha < 0.01);
    applyEffect();
}

void View::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void View::setUserInteractionEnabled(bool enabled)
{
    m_interaction = enabled;
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_interaction || m_shownAlpha < 0.01);
}

void View::setClipsToBounds(bool clips)
{
    m_clips = clips;
    applyMask();
}

void View::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    applyMask();
    update();
    if (ViewBorderLayer *layer = ViewBorderLayer::of(this))
        layer->update();
}

void View::setBorderWidth(qreal width)
{
    m_borderWidth = width;
    viewUpdateBorder(this);
}

void View::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    viewUpdateBorder(this);
}

void View::setShadow(const QColor &color, qreal opacity, const QPointF &offset, qreal radius)
{
    m_shadowColor = color;
    m_shadowOpacity = opacity;
    m_shadowOffset = offset;
    m_shadowRadius = radius;
    applyEffect();
}

void View::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    update();
}

void View::applyEffect()
{
    // A widget carries one graphics effect: partial transparency wins over the shadow.
    if (m_shownAlpha < 1.0) {
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(this);
            setGraphicsEffect(effect);
        }
        effect->setOpacity(m_shownAlpha);
    } else if (m_shadowOpacity > 0) {
        auto *effect = qobject_cast<QGraphicsDropShadowEffect *>(graphicsEffect());
        if (!effect) {
            effect = new QGraphicsDropShadowEffect(this);
            setGraphicsEffect(effect);
        }
        QColor c = m_shadowColor;
        c.setAlphaF(std::clamp<qreal>(m_shadowOpacity, 0, 1) * c.alphaF());
        effect->setColor(c);
        effect->setOffset(m_shadowOffset);
        effect->setBlurRadius(m_shadowRadius * 2);
    } else if (graphicsEffect()) {
        setGraphicsEffect(nullptr);
    }
}

void View::applyMask()
{
    // A mask is whole points: it keeps every point the rounded edge touches, and the view
    // cuts its own drawing along the smooth edge (paintEvent).
    if (m_clips && m_cornerRadius > 0 && width() > 0 && height() > 0) {
        setMask(viewCoveringRegion(shownRectInWidget(), m_cornerRadius));
    } else {
        clearMask();
    }
}

bool View::isVisibleOnScreen() const
{
    for (const QWidget *w = this; w; w = w->parentWidget()) {
        if (w->isHidden())
            return false;
        if (auto *view = qobject_cast<const View *>(w); view && view->m_shownAlpha < 0.01)
            return false;
        if (qobject_cast<const Window *>(w))
            return w->isVisible();
    }
    return false;
}

void View::setNeedsLayout()
{
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QTimer::singleShot(0, this, [this] { layoutIfNeeded(); });
}

void View::layoutIfNeeded()
{
    m_layoutPending = false;
    layoutSubviews();
}

QSizeF View::sizeThatFits(const QSizeF &) const
{
    return m_frame.size();
}

void View::sizeToFit()
{
    const QSizeF fitted = sizeThatFits(m_frame.size());
    setFrame(QRectF(m_frame.topLeft(), fitted));
}

QPointF View::convertPointToView(const QPointF &point, const View *view) const
{
    const QPointF global = mapToGlobal(point + m_fraction);
    return view ? view->mapFromGlobal(global) - view->m_fraction : global;
}

QPointF View::convertPointFromView(const QPointF &point, const View *view) const
{
    const QPointF global = view ? view->mapToGlobal(point + view->m_fraction) : point;
    return mapFromGlobal(global) - m_fraction;
}

QRectF View::convertRectToView(const QRectF &rect, const View *view) const
{
    return QRectF(convertPointToView(rect.topLeft(), view), rect.size());
}

void View::addGestureRecognizer(GestureRecognizer *recognizer)
{
    if (!recognizer || std::find(m_recognizers.begin(), m_recognizers.end(), recognizer) != m_recognizers.end())
        return;
    if (View *old = recognizer->view())
        old->removeGestureRecognizer(recognizer);
    m_recognizers.push_back(recognizer);
    recognizer->attachToView(this);
}

void View::removeGestureRecognizer(GestureRecognizer *recognizer)
{
    auto it = std::find(m_recognizers.begin(), m_recognizers.end(), recognizer);
    if (it == m_recognizers.end())
        return;
    m_recognizers.erase(it);
    recognizer->detachFromView();
}

QList<GestureRecognizer *> View::gestureRecognizers() const
{
    return QList<GestureRecognizer *>(m_recognizers.begin(), m_recognizers.end());
}

bool View::endEditing()
{
    View *responder = Keyboard::shared().firstResponder();
    auto *input = dynamic_cast<TextInput *>(responder);
    if (!input || !responder->isDescendantOf(this))
        return false;
    return input->resignFirstResponder();
}

QImage View::snapshot(qreal scale)
{
    return Screenshot::grab(this, scale);
}

void View::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = paintedBounds(painter);
    if (!m_clips || m_cornerRadius <= 0 || box.isEmpty()) {
        paintOwn(painter, box);
        return;
    }
    // Clipped to rounded corners: drawn into a picture that the smooth rounded edge cuts, the
    // same edge the border follows.
    const qreal scale = viewDeviceScale(painter);
    QImage layer(std::max(1, int(std::ceil(width() * scale))), std::max(1, int(std::ceil(height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
        QPainter inner(&layer);
        inner.setRenderHint(QPainter::Antialiasing);
        paintOwn(inner, box);
        // A fill reaches only what it covers: what lies outside the edge is taken away.
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        outside.addPath(viewRoundedPath(box, m_cornerRadius));
        outside.setFillRule(Qt::OddEvenFill);
        inner.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        inner.fillPath(outside, Qt::black);
    }
    painter.drawImage(QPointF(0, 0), layer);
}

void View::paintOwn(QPainter &painter, const QRectF &box)
{
    if (m_background.alpha() > 0) {
        if (m_cornerRadius > 0)
            painter.fillPath(viewRoundedPath(box, m_cornerRadius), m_background);
        else
            painter.fillRect(box, m_background);
    }
    // Content is drawn in bounds coordinates, from the whole device pixel where they start.
    painter.save();
    painter.translate(box.topLeft());
    drawContent(painter);
    painter.restore();
}

void View::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyMask();
    layoutIfNeeded();
}

} // namespace platform
