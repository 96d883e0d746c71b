/*
 * Passes the pressed look of one control on to everything inside it. Both constructors register
 * the same touch handlers, which walk the subview tree to set or clear the highlight.
 */
#include "core/foundation/UITouchView.h"

#include "platform/ui/Label.h"

UITouchView::UITouchView(QWidget *parent)
    : platform::Control(parent)
{
    registerTouches();
}

UITouchView::UITouchView(const QRectF &frame, QWidget *parent)
    : platform::Control(frame, parent)
{
    registerTouches();
}

void UITouchView::registerTouches()
{
    addTarget(Event::TouchDown, [this](platform::Control *) { highlightAll(); });
    // A touch can end inside, outside or by cancellation, and each ending needs its handler, or
    // the tree would stay highlighted.
    addTarget(Event::TouchUpInside, [this](platform::Control *) { unhighlightAll(); });
    addTarget(Event::TouchUpOutside, [this](platform::Control *) { unhighlightAll(); });
    addTarget(Event::TouchCancel, [this](platform::Control *) { unhighlightAll(); });
}

void UITouchView::highlightAll()
{
    highlightAll(this, true);
}

void UITouchView::unhighlightAll()
{
    highlightAll(this, false);
}

void UITouchView::highlightAll(platform::View *view, bool value)
{
    if (!view)
        return;
    if (auto *control = qobject_cast<platform::Control *>(view))
        control->setHighlighted(value);
    else if (auto *label = qobject_cast<platform::Label *>(view))
        label->setHighlighted(value);
    // A view that is neither control nor label has nothing set, but its subviews are still
    // visited, so labels inside plain containers light up too.
    for (platform::View *subview : view->subviews())
        highlightAll(subview, value);
}
