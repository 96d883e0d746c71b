#pragma once

#include "platform/ui/View.h"

#include <QPointer>

#include <functional>

class QVariantAnimation;

namespace platform {

class PanGestureRecognizer;

// A view whose subviews live on a content plane of `contentSize` that a person drags
// (or a wheel scrolls); contentOffset is the plane's point at the view's top-left corner.
// After a drag it decelerates, or with paging settles on the nearest page; past the edges
// it bounces back. Subclasses that lay out by the visible area override
// contentOffsetChanged(); others listen through the callbacks.
class ScrollView : public View {
    Q_OBJECT
public:
    explicit ScrollView(QWidget *parent = nullptr);
    explicit ScrollView(const QRectF &frame, QWidget *parent = nullptr);

    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF &size);
    QPointF contentOffset() const { return m_offset; }
    void setContentOffset(const QPointF &offset, bool animated = false);
    EdgeInsets contentInset() const { return m_inset; }
    // An inset that shrinks at the end (the bar over the list's bottom coming down as the
    // keyboard goes) brings content that stood past the new end back to it: inside an
    // animation block with the block's own slide, else at once. A finger holding the content
    // settles it where it lets go instead.
    void setContentInset(const EdgeInsets &inset);
    // The part of the content plane on screen now.
    QRectF visibleRect() const { return QRectF(m_offset, size()); }
    // The part of the view, in its own coordinates, that the content insets leave clear: a
    // bar laid over the list's bottom edge is told by the bottom inset, and what scrolls
    // into view is brought here, not under the bar. An inset below zero covers nothing.
    QRectF unobscuredArea() const;
    void scrollRectToVisible(const QRectF &rect, bool animated);

    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool paging) { m_paging = paging; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    // Whether a vertical drag moves the content (with the rubber band, when it bounces) even
    // when the content is no taller than the view; off, such content stays put.
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool always) { m_alwaysBounceVertical = always; }

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    PanGestureRecognizer *panGestureRecognizer() const { return m_pan; }

    // A press that lands while the content glides (decelerating, bouncing back, settling on
    // a page) only stops it there, as on a phone; nothing under the finger gets that press.
    // The gesture dispatcher calls these: catchGlide() at the press (false when the content
    // was at rest), releaseCaughtGlide() at its release, where content left past an edge or
    // between pages settles unless the press went on to drag it.
    bool catchGlide();
    void releaseCaughtGlide();

    // Callbacks, in the order a drag produces them.
    std::function<void(ScrollView *)> onDidScroll;
    std::function<void(ScrollView *)> onWillBeginDragging;
    std::function<void(ScrollView *, bool willDecelerate)> onDidEndDragging;
    std::function<void(ScrollView *)> onWillBeginDecelerating;
    std::function<void(ScrollView *)> onDidEndDecelerating;
    std::function<void(ScrollView *)> onDidEndScrollingAnimation;

    // Smallest and largest offsets the content may rest at.
    QPointF minimumOffset() const;
    QPointF maximumOffset() const;

protected:
    View *contentHost() override { return m_content; }
    virtual void contentOffsetChanged() {}
    void layoutSubviews() override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void init();
    void applyOffset(const QPointF &offset);
    void onPan();
    void settle(const QPointF &velocity);
    QPointF restingOffset(const QPointF &velocity) const;
    void animateTo(const QPointF &target, int ms, bool deceleration);
    void comeBackToEnd();
    // Ends any slide of the offset, the view's own or a block's, where it stands.
    void stopSliding();
    QPointF clamp(const QPointF &offset) const;

    View *m_content;
    QSizeF m_contentSize;
    QPointF m_offset;
    EdgeInsets m_inset;
    bool m_paging = false;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_dragging = false;
    bool m_decelerating = false;
    bool m_glideCaught = false;
    QPointF m_dragStart;
    PanGestureRecognizer *m_pan;
    QPointer<QVariantAnimation> m_animation;
};

} // namespace platform
