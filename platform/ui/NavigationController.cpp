/*
 * Keeps a stack of screens and shows the last live one in a content view, with a bar above it.
 * Pushing, popping and replacing the stack follow one path: finish the pending transition, change
 * m_stack, then call transition(), which refreshes the bar, starts the appearance calls and places
 * the views. The clean-up waits in m_pendingFinish and runs when the slide ends or when the next
 * stack change begins, whichever comes first. Until the view is loaded no screen is attached;
 * loadView() adds the top one.
 */
#include "platform/ui/NavigationController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ContainerView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"

namespace platform {

namespace {
constexpr double kNavSlideSeconds = 0.3;
} // namespace

NavigationController::NavigationController(ViewController *root, QObject *parent)
    : ViewController(parent)
{
    if (root)
        setViewControllers({root});
}

QList<ViewController *> NavigationController::viewControllers() const
{
    // The stack holds weak pointers, so a screen deleted elsewhere turns null there and is left
    // out here.
    QList<ViewController *> result;
    for (const auto &c : m_stack) {
        if (c)
            result.append(c);
    }
    return result;
}

ViewController *NavigationController::topViewController() const
{
    const QList<ViewController *> all = viewControllers();
    return all.isEmpty() ? nullptr : all.last();
}

ViewController *NavigationController::visibleViewController() const
{
    if (presentedViewController())
        return presentedViewController();
    return topViewController();
}

void NavigationController::loadView()
{
    // layoutContent() returns early until m_content exists and setView() has run, so a layout pass
    // during this set-up changes nothing.
    auto *view = new ContainerView([this] { layoutContent(); });
    view->setFrame(Screen::main().bounds());
    m_content = new View;
    view->addSubview(m_content);
    m_bar = new NavigationBar;
    view->addSubview(m_bar);
    // The bar grows and shrinks with the status bar above it.
    NotificationCenter::defaultCenter().addObserver(this, Application::DidChangeStatusBarFrameNotification,
                                                    [this](const Notification &) { layoutContent(); });
    setView(view);
    // Only the top screen is attached; a lower one joins the content view when a pop reveals it.
    if (ViewController *top = topViewController())
        m_content->addSubview(top->view());
    layoutContent();
    refreshBar();
}

NavigationBar *NavigationController::navigationBar()
{
    // Loading the view is what creates m_bar, so it has to come before the pointer is read.
    view();
    return m_bar;
}

void NavigationController::layoutContent()
{
    if (!m_content || !isViewLoaded())
        return;
    const QRectF bounds = view()->bounds();
    // With a 20-pt status bar the bar is 64 high, so a 320 x 568 view leaves the content 320 x 504
    // at y 64. A hidden bar gives the content the full height.
    const qreal barHeight = m_barHidden ? 0 : m_bar->preferredHeight();
    m_bar->setHidden(m_barHidden);
    m_bar->setFrame(QRectF(0, 0, bounds.width(), m_bar->preferredHeight()));
    m_content->setFrame(QRectF(0, barHeight, bounds.width(), bounds.height() - barHeight));
    // Each child keeps its own x, since a slide may have it off to one side; only the top and the
    // size are reset.
    for (View *child : m_content->subviews())
        child->setFrame(QRectF(child->frame().x(), 0, bounds.width(), m_content->height()));
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    m_barHidden = hidden;
    layoutContent();
}

void NavigationController::refreshBar()
{
    if (!m_bar)
        return;
    const QList<ViewController *> all = viewControllers();
    if (all.isEmpty()) {
        m_bar->showItem(nullptr, {}, {});
        return;
    }
    QString backTitle;
    if (all.size() > 1) {
        // The bar adds a back button only for a non-empty title, so the fallback text ensures one
        // above the root. With a single screen the title stays empty.
        NavigationItem *previous = all.at(all.size() - 2)->navigationItem();
        backTitle = previous->backTitle().isEmpty() ? QStringLiteral("返回") : previous->backTitle();
    }
    m_bar->showItem(all.last()->navigationItem(), backTitle, [this] { popViewController(true); });
}

void NavigationController::finishPending()
{
    // The function is moved out and the member cleared before the call, so a nested
    // finishPending() does not run the same clean-up twice.
    if (auto finish = std::move(m_pendingFinish)) {
        m_pendingFinish = nullptr;
        finish();
    }
}

void NavigationController::release(const QList<ViewController *> &removed)
{
    for (ViewController *c : removed) {
        // A screen that is in the stack again by the time the slide ends must keep its view and
        // its parent.
        if (!c || m_stack.contains(c))
            continue;
        c->removeFromParentViewController();
        if (c->isViewLoaded())
            c->view()->removeFromSuperview();
        // Only a screen whose QObject parent is this controller is deleted, and only once control
        // is back in the event loop, so a pointer returned by a pop stays usable until then.
        if (c->parent() == this)
            c->deleteLater();
    }
}

void NavigationController::transition(ViewController *from, ViewController *to, bool push, bool animated,
                                      const QList<ViewController *> &removed)
{
    refreshBar();
    if (TabBarController *tabs = tabBarController())
        tabs->layoutContent();
    // With no view, or with the same screen still on top, nothing moves and no appearance call is
    // due; the removed screens can go at once.
    if (!isViewLoaded() || from == to) {
        release(removed);
        return;
    }
    const bool onScreen = isAppeared() || view()->isVisibleOnScreen();
    animated = animated && onScreen && Animation::animationsEnabled();
    if (onScreen && from)
        from->beginAppearanceTransition(false, animated);
    const qreal w = view()->width();
    if (to) {
        View *incoming = to->view();
        if (onScreen)
            to->beginAppearanceTransition(true, animated);
        // At width 320 a pushed screen starts at x 320 and a revealed one at about -107; without
        // animation it stands at 0 straight away.
        incoming->setFrame(QRectF(animated ? (push ? w : -w / 3) : 0, 0, w, m_content->height()));
        // A revealed screen goes beneath the outgoing one, which uncovers it while sliding right.
        if (push || !from)
            m_content->addSubview(incoming);
        else
            m_content->insertSubviewBelow(incoming, from->view());
    }
    QPointer<ViewController> fromGuard(from), toGuard(to);
    QPointer<NavigationController> self(this);
    // Guarded pointers are captured because the controller or either screen may be deleted before
    // the slide ends. Release comes last, after both screens have had their end calls.
    m_pendingFinish = [self, fromGuard, toGuard, removed, onScreen] {
        if (!self)
            return;
        if (fromGuard && fromGuard->isViewLoaded() && fromGuard != self->topViewController())
            fromGuard->view()->removeFromSuperview();
        if (onScreen && fromGuard)
            fromGuard->endAppearanceTransition();
        if (onScreen && toGuard)
            toGuard->endAppearanceTransition();
        self->release(removed);
    };
    if (!animated) {
        finishPending();
        return;
    }
    View *outgoing = from ? from->view() : nullptr;
    View *incoming = to ? to->view() : nullptr;
    View *held = view();
    Animation::animate(kNavSlideSeconds, [=] {
        // The bar's back button and the rows of both screens wait until the new one stands:
        // a second tap on the row that pushed would push again.
        Animation::holdTouches(held);
        if (incoming)
            incoming->setFrame(QRectF(0, 0, w, incoming->height()));
        // The outgoing screen moves a third of the width left under a push, or the full width
        // right on a pop.
        if (outgoing)
            outgoing->setFrame(QRectF(push ? -w / 3 : w, 0, w, outgoing->height()));
    }, [self](bool) {
        if (self)
            self->finishPending();
    });
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    if (!controller || m_stack.contains(controller))
        return;
    // The pending clean-up compares against the current top and stack, so it must run before
    // m_stack changes.
    finishPending();
    ViewController *from = topViewController();
    addChildViewController(controller);
    m_stack.append(controller);
    transition(from, controller, true, animated, {});
}

ViewController *NavigationController::popViewController(bool animated)
{
    finishPending();
    if (viewControllers().size() < 2)
        return nullptr;
    ViewController *from = topViewController();
    m_stack.removeLast();
    transition(from, topViewController(), false, animated, {from});
    return from;
}

QList<ViewController *> NavigationController::popToViewController(ViewController *controller, bool animated)
{
    finishPending();
    const QList<ViewController *> all = viewControllers();
    const int index = all.indexOf(controller);
    // An unknown controller, or one already on top, leaves the stack as it is and gives an empty
    // list.
    if (index < 0 || index == all.size() - 1)
        return {};
    const QList<ViewController *> removed = all.mid(index + 1);
    ViewController *from = all.last();
    while (m_stack.size() > index + 1)
        m_stack.removeLast();
    transition(from, controller, false, animated, removed);
    return removed;
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated)
{
    const QList<ViewController *> all = viewControllers();
    return all.isEmpty() ? QList<ViewController *>() : popToViewController(all.first(), animated);
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers, bool animated)
{
    finishPending();
    // Both the old top and the old list must be read before the stack is cleared. Going from A, B,
    // C to A, D gives C as `from` and B, C as removed.
    ViewController *from = topViewController();
    const QList<ViewController *> old = viewControllers();
    m_stack.clear();
    for (ViewController *c : controllers) {
        if (!c || m_stack.contains(c))
            continue;
        addChildViewController(c);
        m_stack.append(c);
    }
    QList<ViewController *> removed;
    for (ViewController *c : old) {
        if (!m_stack.contains(c))
            removed.append(c);
    }
    // Screens below the top keep no view in the container.
    for (ViewController *c : viewControllers()) {
        // The old top is spared here even if it is now lower in the stack: it still has to slide
        // out, and the clean-up detaches it.
        if (c != topViewController() && c != from && c->isViewLoaded() && m_content && c->view()->parentWidget() == m_content)
            c->view()->removeFromSuperview();
    }
    transition(from, topViewController(), true, animated, removed);
}

} // namespace platform
