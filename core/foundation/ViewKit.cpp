/*
 * Helpers that change or capture a view passed in as the first argument, and do nothing, or return
 * an empty image, when it is null. The frame setters share one read-change-write helper and the
 * named debugging borders share another. Colour definitions are turned into colours by CustomUIKit
 * before they reach the view.
 */
#include "core/foundation/ViewKit.h"

#include "core/foundation/CustomUIKit.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"

#include <QImage>
#include <QPainter>

namespace {

void border(platform::View *view, const QColor &color)
{
    if (!view)
        return;
    view->setBorderColor(color);
    view->setBorderWidth(1);
}

void setFrame(platform::View *view, const std::function<void(QRectF &)> &change)
{
    if (!view)
        return;
    // The change is made on a local copy of the frame, so it takes effect only through the
    // setFrame() call below.
    QRectF frame = view->frame();
    change(frame);
    view->setFrame(frame);
}

} // namespace

void ViewKit::roundedViewWithRadius(platform::View *view, double radius)
{
    if (!view)
        return;
    // Clipping goes with the radius so that content and subviews are cut at the rounded corners as
    // well.
    view->setClipsToBounds(true);
    view->setCornerRadius(radius);
}

platform::Image ViewKit::toImage(platform::View *view)
{
    if (!view)
        return {};
    const double scale = platform::Device::scale();
    QImage shot = view->snapshot(scale);
    // An opaque context: what the view leaves transparent comes out black, as on the phone.
    QImage opaque(shot.size(), QImage::Format_RGB32);
    opaque.fill(Qt::black);
    {
        QPainter painter(&opaque);
        // The target image has a pixel ratio of 1, so the shot must have it too for a
        // pixel-for-pixel copy; at a ratio of 2, a shot 200 pixels wide would cover only 100. The
        // enclosing block ends the painter before the image is passed on.
        shot.setDevicePixelRatio(1);
        painter.drawImage(0, 0, shot);
    }
    return platform::Image(opaque, scale);
}

// The move functions shift the rectangle and keep its size. QRectF::setLeft() would hold the right
// edge instead: with x 10 and width 100, setting left to 30 would shrink the width to 80.
void ViewKit::setFrameLeft(platform::View *view, double left) { setFrame(view, [&](QRectF &f) { f.moveLeft(left); }); }
void ViewKit::setFrameTop(platform::View *view, double top) { setFrame(view, [&](QRectF &f) { f.moveTop(top); }); }
void ViewKit::setFrameWidth(platform::View *view, double width) { setFrame(view, [&](QRectF &f) { f.setWidth(width); }); }
void ViewKit::setFrameHeight(platform::View *view, double height) { setFrame(view, [&](QRectF &f) { f.setHeight(height); }); }

void ViewKit::setFrameOrigin(platform::View *view, double left, double top)
{
    setFrame(view, [&](QRectF &f) { f.moveTopLeft(QPointF(left, top)); });
}

void ViewKit::setFrameSize(platform::View *view, const QSizeF &size)
{
    setFrame(view, [&](QRectF &f) { f.setSize(size); });
}

void ViewKit::setFrameSize(platform::View *view, double height, double width)
{
    // The arguments are swapped into QSizeF's order: a call with 50 and 200 makes the view 200
    // wide and 50 high.
    setFrameSize(view, QSizeF(width, height));
}

void ViewKit::fillSuperView(platform::View *view)
{
    if (!view || !view->superview())
        return;
    // The superview's size is read once, so a later resize of the superview needs another call.
    // Only its size is used, because a subview's frame is relative to the superview's own origin.
    view->setFrame(QRectF(QPointF(0, 0), view->superview()->frame().size()));
}

void ViewKit::setTapActionWithTarget(platform::View *view, std::function<void()> action)
{
    if (!view)
        return;
    view->setUserInteractionEnabled(true);
    // Earlier recognisers are not removed here, so calling this twice on a view adds a second one
    // beside the first.
    view->addGestureRecognizer(new platform::TapGestureRecognizer([action](platform::GestureRecognizer *tap) {
        // Calling an empty std::function would throw, hence the test of `action`; the state test
        // limits the run to a completed tap.
        if (action && tap->state() == platform::GestureRecognizer::Recognized)
            action();
    }));
}

void ViewKit::borderRed(platform::View *view) { border(view, Qt::red); }
// Qt has no named colour for orange or purple, so these two are given as RGB values.
void ViewKit::borderOrange(platform::View *view) { border(view, QColor(255, 128, 0)); }
void ViewKit::borderYellow(platform::View *view) { border(view, Qt::yellow); }
void ViewKit::borderGreen(platform::View *view) { border(view, Qt::green); }
void ViewKit::borderCyan(platform::View *view) { border(view, Qt::cyan); }
void ViewKit::borderBlue(platform::View *view) { border(view, Qt::blue); }
void ViewKit::borderPurple(platform::View *view) { border(view, QColor(128, 0, 128)); }
void ViewKit::borderBlack(platform::View *view) { border(view, Qt::black); }
void ViewKit::borderWhite(platform::View *view) { border(view, Qt::white); }
void ViewKit::borderGray(platform::View *view) { border(view, platform::Color::gray()); }

void ViewKit::setBackgroundColorWithDef(platform::View *view, const tagCommonColorData *def)
{
    // orZero() answers a reference, so colorWithDef() receives a valid address even when `def` is
    // null.
    if (view)
        view->setBackgroundColor(CustomUIKit::colorWithDef(&CustomUIKit::orZero(def)));
}

void ViewKit::setBorderWithDef(platform::View *view, const tagCommonColorData *def, double width)
{
    if (!view)
        return;
    // Unlike the debugging borders, which are fixed at a width of 1, this one takes its width from
    // the caller.
    view->setBorderColor(CustomUIKit::colorWithDef(&CustomUIKit::orZero(def)));
    view->setBorderWidth(width);
}
