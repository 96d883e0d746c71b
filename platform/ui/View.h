#pragma once

// The view model of the UI layer.
//
// A View is a QWidget whose frame is given in points, the unit the app states its layouts
// in. One point is one Qt logical pixel; the phone window is 320 x 568 points and is drawn
// at a device pixel ratio of 2 (640 x 1136 pixels in screenshots).
//
// - frame() is the rectangle in the superview's coordinates; bounds() is (0, 0, size).
//   Frames may be fractional, as a phone keeps them: the widget (whose geometry is whole
//   points) covers the frame, and the view draws that fraction of a point into it, on whole
//   device pixels; a line thinner than a pixel still shows as one.
// - Subviews keep their order: addSubview() puts a view on top, insertSubview() at an index;
//   subviews() lists them back to front. removeFromSuperview() detaches a view and hands it
//   back to the caller, who re-adds or deletes it (a superview deletes the subviews it holds).
// - tag / viewWithTag() find a view in the subtree (the receiver included), depth first.
// - hidden, alpha, background colour, corner radius, border and shadow are drawn here; a
//   subclass that draws content overrides drawContent(), which runs after the background is
//   painted and before the subviews. The border is drawn above the content and every
//   subview, as a phone draws a layer's border: inside the bounds, its outer edge the same
//   rounded edge that clips the content, so nothing of the content shows beyond it. A
//   subclass that places its subviews overrides layoutSubviews(); setNeedsLayout() asks for
//   it on the next turn of the event loop and every size change runs it at once.
// - Views that lose user interaction, are hidden or have alpha below 0.01 take no touches;
//   the touches go to what lies beneath, as on a phone.
// - Subviews are always clipped to their superview (a QWidget cannot draw outside itself);
//   clipsToBounds() additionally clips to the rounded corners: the view's own drawing along
//   the smooth edge, its subviews to the whole points that edge touches.
// - Animatable properties (frame, alpha, scale) set inside Animation::animate() move over
//   the animation's duration; the getters answer the new value at once.
// - A subview with a resizing mask follows a change of its superview's size: the change is
//   shared out among its flexible margins, width and height in proportion to their sizes
//   (evenly when they are all zero), inside the same animation. No mask: the frame stays.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class GestureRecognizer;

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center, Top, Left };

struct EdgeInsets {
    qreal top = 0, left = 0, bottom = 0, right = 0;
};

class View : public QWidget {
    Q_OBJECT
public:
    explicit View(QWidget *parent = nullptr);
    explicit View(const QRectF &frame, QWidget *parent = nullptr);
    ~View() override;

    // Geometry, in points.
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame);
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_frame.size()); }
    QPointF center() const { return m_frame.center(); }
    void setCenter(const QPointF &center);
    QSizeF size() const { return m_frame.size(); }
    // Scale about the centre (the transform the app animates); the frame stays the model value.
    qreal scale() const { return m_scale; }
    void setScale(qreal scale);

    enum AutoresizingFlag {
        AutoresizingNone = 0,
        FlexibleLeftMargin = 1 << 0,
        FlexibleWidth = 1 << 1,
        FlexibleRightMargin = 1 << 2,
        FlexibleTopMargin = 1 << 3,
        FlexibleHeight = 1 << 4,
        FlexibleBottomMargin = 1 << 5,
    };
    Q_DECLARE_FLAGS(AutoresizingMask, AutoresizingFlag)
    AutoresizingMask autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(AutoresizingMask mask) { m_autoresizingMask = mask; }

    // Hierarchy.
    View *superview() const;
    QList<View *> subviews() const;
    void addSubview(View *view);
    void insertSubview(View *view, int index);
    void insertSubviewBelow(View *view, View *sibling);
    void insertSubviewAbove(View *view, View *sibling);
    void bringSubviewToFront(View *view);
    void sendSubviewToBack(View *view);
    void removeFromSuperview();
    bool isDescendantOf(const View *view) const;
    // The window layer this view lives in, if any.
    class Window *window() const;

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    View *viewWithTag(int tag);

    // Appearance.
    // hidden is the view's own flag (QWidget::isHidden() also answers for detached views).
    bool hidden() const { return m_hidden; }
    void setVisible(bool visible) override;
    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);
    bool userInteractionEnabled() const { return m_interaction; }
    void setUserInteractionEnabled(bool enabled);
    bool clipsToBounds() const { return m_clips; }
    void setClipsToBounds(bool clips);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    // Shadow: colour, opacity, offset and blur radius, as a phone's layer takes them.
    void setShadow(const QColor &color, qreal opacity, const QPointF &offset, qreal radius);
    qreal shadowOpacity() const { return m_shadowOpacity; }
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    // Whether a person could see this view now: it and every ancestor shown, alpha above
    // 0.01, and it lies inside a shown window.
    bool isVisibleOnScreen() const;

    // Layout.
    void setNeedsLayout();
    void layoutIfNeeded();
    virtual QSizeF sizeThatFits(const QSizeF &size) const;
    void sizeToFit();

    // Coordinates.
    QPointF convertPointToView(const QPointF &point, const View *view) const;
    QPointF convertPointFromView(const QPointF &point, const View *view) const;
    QRectF convertRectToView(const QRectF &rect, const View *view) const;

    // Gestures attach to a view and see every touch that lands in its subtree.
    void addGestureRecognizer(GestureRecognizer *recognizer);
    void removeGestureRecognizer(GestureRecognizer *recognizer);
    QList<GestureRecognizer *> gestureRecognizers() const;

    // Ends editing of a text input in the subtree (gives up the keyboard).
    bool endEditing();

    // Marks this view as the inner content view of `owner` (a scroll view's plane): its
    // subviews report `owner` as their superview.
    void markAsContentHostOf(View *owner);

    // Where bounds() lies in the widget that backs the view, in whole device pixels of
    // `painter`: what the background fills and where drawContent() draws from.
    QRectF paintedBounds(const QPainter &painter) const;

    // Screenshot of this view at the given pixel ratio.
    QImage snapshot(qreal scale = 2.0);

protected:
    // What a view that wraps a Qt widget does first in its destructor: QWidget's destructor,
    // which runs after it, clears the focus, and the focused child's focus-out (its signals,
    // the input method's commit) would reach this view's handlers on a half-destroyed object.
    // Cuts every connection from `child` and its descendants to this view, and its filters.
    void cutOffChild(QObject *child);

    virtual void layoutSubviews() {}
    virtual void drawContent(QPainter &painter) {}
    // A subclass that hosts its subviews in an inner view (a scroll view's content) returns it.
    virtual View *contentHost() { return this; }

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class Animation;
    friend class AnimationApplier;
    void applyGeometry();
    void applyEffect();
    void applyMask();
    void paintOwn(QPainter &painter, const QRectF &box);
    QRectF shownRectInWidget() const;
    void attach(View *view, int index);
    int indexAmongOthers(View *view, View *sibling) const;
    void setShownFrame(const QRectF &frame);
    void setShownAlpha(qreal alpha);
    void setShownScale(qreal scale);
    void autoresizeSubviews(const QSizeF &oldSize);

    QRectF m_frame;
    // What is on screen; differs from the model values only while an animation runs.
    QRectF m_shownFrame;
    // Where the bounds' origin lies in the widget, and the size drawn there (the shown frame,
    // scaled): a widget's geometry is whole points, a frame need not be.
    QPointF m_fraction;
    QSizeF m_shownExtent;
    qreal m_shownScale = 1.0;
    qreal m_scale = 1.0;
    int m_tag = 0;
    bool m_hidden = false;
    qreal m_alpha = 1.0;
    qreal m_shownAlpha = 1.0;
    QColor m_background = Qt::transparent;
    bool m_interaction = true;
    bool m_clips = false;
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 0;
    QColor m_borderColor = Qt::black;
    QColor m_shadowColor = Qt::black;
    qreal m_shadowOpacity = 0;
    QPointF m_shadowOffset{0, -3};
    qreal m_shadowRadius = 3;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    AutoresizingMask m_autoresizingMask = AutoresizingNone;
    bool m_layoutPending = false;
    View *m_hostOf = nullptr;
    std::vector<GestureRecognizer *> m_recognizers;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(View::AutoresizingMask)

} // namespace platform
