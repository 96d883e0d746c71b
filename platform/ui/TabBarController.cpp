/*
 * Keeps a set of child controllers side by side and shows the selected one's view in m_content,
 * above the tab bar. A tap reaches tapTab through the bar's callback, then setSelectedIndex, then
 * showSelected, which swaps the views and tells the two controllers about it. m_selected is shared
 * by these paths and may be set before the view is loaded; loadView then brings the bar and the
 * content up to date with it. Tabs are held by QPointer, so a controller deleted elsewhere drops
 * out of viewControllers().
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/ContainerView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

namespace platform {

TabBarController::TabBarController(QObject *parent)
    : ViewController(parent)
{
}

QList<ViewController *> TabBarController::viewControllers() const
{
    QList<ViewController *> result;
    for (const auto &c : m_tabs) {
        if (c)
            result.append(c);
    }
    return result;
}

ViewController *TabBarController::selectedViewController() const
{
    const QList<ViewController *> all = viewControllers();
    return m_selected >= 0 && m_selected < all.size() ? all.at(m_selected) : nullptr;
}

TabBar *TabBarController::tabBar()
{
    // Called for its side effect: loading the view runs loadView, which creates m_tabBar.
    view();
    return m_tabBar;
}

void TabBarController::loadView()
{
    auto *view = new ContainerView([this] { layoutContent(); });
    view->setFrame(Screen::main().bounds());
    m_content = new View;
    view->addSubview(m_content);
    m_tabBar = new TabBar;
    view->addSubview(m_tabBar);
    m_tabBar->setOnTap([this](int index) { tapTab(index); });
    // Set before layoutContent below, which reads the bounds through view().
    setView(view);
    QList<TabBarItem *> items;
    for (ViewController *c : viewControllers())
        items.append(c->tabBarItem());
    m_tabBar->setItems(items);
    m_tabBar->setSelectedIndex(m_selected);
    if (ViewController *selected = selectedViewController())
        m_content->addSubview(selected->view());
    layoutContent();
}

void TabBarController::layoutContent()
{
    // Navigation controllers may call this before the view is loaded; returning here keeps that
    // call from loading it.
    if (!m_content)
        return;
    const QRectF bounds = view()->bounds();
    // A screen pushed in a tab's navigation may ask for the whole height.
    bool barHidden = false;
    if (auto *nav = qobject_cast<NavigationController *>(selectedViewController())) {
        for (ViewController *c : nav->viewControllers())
            barHidden = barHidden || (c != nav->viewControllers().first() && c->hidesBottomBarWhenPushed());
    }
    m_tabBar->setHidden(barHidden);
    const qreal barHeight = barHidden ? 0 : TabBar::kHeight;
    // With a height of 667 the bar sits at 618 and the content is 618 tall. When the bar is hidden
    // the content takes the full 667, while the bar keeps its frame for when it returns.
    m_tabBar->setFrame(QRectF(0, bounds.height() - TabBar::kHeight, bounds.width(), TabBar::kHeight));
    m_content->setFrame(QRectF(0, 0, bounds.width(), bounds.height() - barHeight));
    for (View *child : m_content->subviews())
        child->setFrame(m_content->bounds());
}

void TabBarController::setViewControllers(const QList<ViewController *> &controllers, bool)
{
    // Both are read before m_tabs is cleared, because they are worked out from it.
    ViewController *from = selectedViewController();
    const QList<ViewController *> old = viewControllers();
    m_tabs.clear();
    for (ViewController *c : controllers) {
        // Null entries and repeats are skipped, so each controller has one tab.
        if (!c || m_tabs.contains(c))
            continue;
        addChildViewController(c);
        m_tabs.append(c);
    }
    for (ViewController *c : old) {
        if (m_tabs.contains(c))
            continue;
        if (c == from) {
            continue; // leaves in showSelected, after its disappearance
        }
        c->removeFromParentViewController();
        // Still being parented here after the removal means this controller owns it; one parented
        // elsewhere is left alone.
        if (c->parent() == this)
            c->deleteLater();
    }
    if (m_tabBar) {
        QList<TabBarItem *> items;
        for (ViewController *c : viewControllers())
            items.append(c->tabBarItem());
        m_tabBar->setItems(items);
    }
    // The selection follows the controller, not the number: with A, B, C and B selected,
    // installing B, D gives index 0 and B stays on screen. If B is gone, the first tab is taken,
    // or -1 when there are none.
    const int index = from ? viewControllers().indexOf(from) : -1;
    m_selected = index >= 0 ? index : (m_tabs.isEmpty() ? -1 : 0);
    showSelected(from);
    if (from && !m_tabs.contains(from)) {
        from->removeFromParentViewController();
        if (from->parent() == this)
            from->deleteLater();
    }
}

void TabBarController::setSelectedIndex(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    ViewController *from = selectedViewController();
    m_selected = index;
    showSelected(from);
}

void TabBarController::setSelectedViewController(ViewController *controller)
{
    setSelectedIndex(viewControllers().indexOf(controller));
}

void TabBarController::tapTab(int index)
{
    const QList<ViewController *> all = viewControllers();
    if (index < 0 || index >= all.size())
        return;
    ViewController *target = all.at(index);
    // The hook's refusal ends the tap here, so neither the selection nor the did-select hook runs.
    if (m_shouldSelect && !m_shouldSelect(target))
        return;
    setSelectedIndex(index);
    if (m_didSelect)
        m_didSelect(target);
}

void TabBarController::showSelected(ViewController *from)
{
    if (m_tabBar)
        m_tabBar->setSelectedIndex(m_selected);
    ViewController *to = selectedViewController();
    // The bar is already updated above; before loading there are no views to swap, and loadView
    // adds the selected one.
    if (!isViewLoaded() || from == to)
        return;
    const bool onScreen = isAppeared();
    // The tabs are on their way in (a screen over them is leaving): the tab chosen now is
    // the one that shows, so it hears will-appear now and did-appear with this controller,
    // and the one it replaces leaves at once, never to hear a did-appear of a showing it
    // had no part in.
    const bool arriving = isAppearing();
    if ((onScreen || arriving) && from)
        from->beginAppearanceTransition(false, false);
    if (to) {
        if (onScreen || arriving)
            to->beginAppearanceTransition(true, false);
        to->view()->setFrame(m_content->bounds());
        m_content->addSubview(to->view());
    }
    if (from && from->isViewLoaded())
        from->view()->removeFromSuperview();
    layoutContent();
    if ((onScreen || arriving) && from)
        from->endAppearanceTransition();
    // Not done while arriving, since did-appear then comes with this controller's own.
    if (onScreen && to)
        to->endAppearanceTransition();
}

} // namespace platform
