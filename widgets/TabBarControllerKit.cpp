/*
 * Hides or shows the bar by moving its top edge and setting the content height to that same value
 * in one animation. No hidden flag is kept: the state is read from the bar's position each time,
 * and only the last content frame is remembered between calls.
 */
#include "widgets/TabBarControllerKit.h"

#include "platform/ui/Animation.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"

#include <QRectF>

namespace {

// The content area's frame of the latest slide, shared by every tab bar controller.
QRectF &rememberedContentFrame()
{
    static QRectF frame;
    return frame;
}

platform::View *contentViewOf(platform::TabBarController *controller)
{
    // Relies on the content area being the controller view's first subview.
    const QList<platform::View *> subviews = controller->view()->subviews();
    return subviews.isEmpty() ? nullptr : subviews.first();
}

} // namespace

bool TabBarControllerKit::isTabBarHidden(platform::TabBarController *controller)
{
    return controller->tabBar()->frame().y() >= controller->view()->frame().height();
}

void TabBarControllerKit::setTabBarHidden(platform::TabBarController *controller, bool hidden, bool)
{
    platform::View *content = contentViewOf(controller);
    if (!content)
        return;
    if (hidden == isTabBarHidden(controller)) {
        // Nothing slid yet in this run: the area keeps the frame it has.
        if (!rememberedContentFrame().isNull())
            content->setFrame(rememberedContentFrame());
        return;
    }
    platform::TabBar *bar = controller->tabBar();
    const double viewHeight = controller->view()->frame().height();
    // With a view 568 high and a bar of 49, the bar's top goes to 519 when shown and 568 when
    // hidden, which isTabBarHidden then reads as hidden.
    const double top = hidden ? viewHeight : viewHeight - bar->frame().height();
    QRectF contentFrame = content->frame();
    contentFrame.setHeight(top);
    // Stored before the animation, so a repeated call with the same state reapplies the target
    // frame.
    rememberedContentFrame() = contentFrame;
    platform::Animation::animate(0.35, [bar, content, top, contentFrame] {
        QRectF barFrame = bar->frame();
        barFrame.moveTop(top);
        bar->setFrame(barFrame);
        content->setFrame(contentFrame);
    });
}

void TabBarControllerKit::setTabBarHidden(platform::TabBarController *controller, bool hidden)
{
    setTabBarHidden(controller, hidden, false);
}

void TabBarControllerKit::setTabBarFrame(platform::TabBarController *controller)
{
    (void)controller->tabBar()->frame();
    (void)controller->view()->frame();
}
