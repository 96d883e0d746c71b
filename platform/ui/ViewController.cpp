/*
 * Runs a screen's life: building its view on demand, telling it and the screens it holds when it
 * appears or disappears, and sliding modal screens over the window. Two separate links tie
 * controllers together, the containment tree and the presenter/presented pairs, and finding the
 * front screen means following both. Presenting and dismissing bracket their animation with
 * beginAppearanceTransition() and endAppearanceTransition(), so a did hook follows only after its
 * will hook. Each presented controller also remembers which screen it covered, which may differ
 * from its presenter, and that screen is shown again on dismissal.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/Animation.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QDebug>


namespace platform {

namespace {
constexpr double kPresentSeconds = 0.3;

// What `screen` or a screen it holds presents (a tab's screen presents over the tabs).
ViewController *presentedFromScreen(ViewController *screen)
{
    // A screen's own presentation wins over those of its children; the children are then searched
    // depth first, in the order they were added.
    if (ViewController *presented = screen->presentedViewController())
        return presented;
    for (ViewController *child : screen->childViewControllers()) {
        if (ViewController *presented = presentedFromScreen(child))
            return presented;
    }
    return nullptr;
}

// The screen in front when starting from `screen`: what is presented over it, from it or
// from any screen it holds, and over that in turn.
ViewController *frontScreenFrom(ViewController *screen)
{
    // With tabs T holding A, A presenting B and B presenting C, the walk goes T, B, C and returns
    // C. A null start returns null.
    while (ViewController *over = screen ? presentedFromScreen(screen) : nullptr)
        screen = over;
    return screen;
}
} // namespace

ViewController::ViewController(QObject *parent)
    : QObject(parent)
{
}

ViewController::ViewController(const QString &nibName, QObject *parent)
    : QObject(parent)
    , m_nibName(nibName)
{
}

ViewController::~ViewController()
{
    // The links between container and child are raw pointers, so both ends are cleared by hand.
    // Children owned as QObjects are deleted later, by the QObject destructor, and would otherwise
    // reach into a child list that is already gone.
    if (m_parentController)
        m_parentController->m_children.removeOne(this);
    for (ViewController *child : std::as_const(m_children))
        child->m_parentController = nullptr;
    if (m_presenting && m_presenting->m_presented == this)
        m_presenting->m_presented = nullptr;
    // Going while presented, or taking what it presented along: what that covered shows again.
    ViewController *covering = m_presenting ? this : m_presented.data();
    if (covering && covering->m_covered && covering->m_covered != this && covering->m_covered->m_view) {
        // The qualified call goes straight to QWidget, and hidden() decides the result, so a view
        // its owner had hidden does not pop up.
        View *covered = covering->m_covered->m_view;
        covered->QWidget::setVisible(!covered->hidden());
    }
    // The pointer is null if the view has already been destroyed elsewhere, and deleting null does
    // nothing.
    delete m_view.data();
}

View *ViewController::view()
{
    // A loadView() override that sets no view still gets a plain one, so viewDidLoad() can rely on
    // a view. An override must not call view() before setView(), since that would enter loadView()
    // again. If the view is destroyed from outside, the next call loads a new one and
    // viewDidLoad() runs again.
    if (!m_view) {
        loadView();
        if (!m_view)
            setView(new View(Screen::main().bounds()));
        viewDidLoad();
    }
    return m_view;
}

bool ViewController::isViewLoaded() const
{
    return !m_view.isNull();
}

void ViewController::setView(View *view)
{
    m_view = view;
}

void ViewController::loadView()
{
    if (!m_nibName.isEmpty()) {
        if (View *loaded = LayoutRegistry::shared().load(m_nibName, this)) {
            setView(loaded);
            return;
        }
        // An unknown layout name is not fatal: after the warning the screen gets the same white,
        // screen-sized view as one without a name.
        qWarning() << "No layout named" << m_nibName;
    }
    auto *view = new View(Screen::main().bounds());
    view->setBackgroundColor(Qt::white);
    setView(view);
}

void ViewController::setTitle(const QString &title)
{
    m_title = title;
    // This creates the navigation item if there is none yet. The tab bar item takes the title only
    // at the moment it is made.
    navigationItem()->setTitle(title);
}

NavigationItem *ViewController::navigationItem()
{
    if (!m_navigationItem)
        m_navigationItem = new NavigationItem(m_title, this);
    return m_navigationItem;
}

TabBarItem *ViewController::tabBarItem()
{
    if (!m_tabBarItem)
        m_tabBarItem = new TabBarItem(m_title, Image(), Image(), this);
    return m_tabBarItem;
}

void ViewController::setTabBarItem(TabBarItem *item)
{
    // Setting null is allowed; the next tabBarItem() call then makes a fresh item from the title.
    m_tabBarItem = item;
    if (item && !item->parent())
        item->setParent(this);
}

void ViewController::addChildViewController(ViewController *child)
{
    if (!child || child == this || child->m_parentController == this)
        return;
    // Leaving the old container first keeps a controller in one child list at a time. A child that
    // moves therefore hears didMoveToParentViewController(nullptr) before the will-move call for
    // its new container.
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    child->m_parentController = this;
    m_children.append(child);
    if (!child->parent())
        child->setParent(this);
}

void ViewController::removeFromParentViewController()
{
    ViewController *parent = m_parentController;
    if (!parent)
        return;
    // Both links are cut before the hook runs, so the hook already sees no parent. The QObject
    // parent is left unchanged.
    parent->m_children.removeOne(this);
    m_parentController = nullptr;
    didMoveToParentViewController(nullptr);
}

NavigationController *ViewController::navigationController() const
{
    // The walk starts at the parent, so a navigation controller does not answer with itself, and
    // the nearest one wins.
    for (ViewController *c = m_parentController; c; c = c->m_parentController) {
        if (auto *nav = qobject_cast<NavigationController *>(c))
            return nav;
    }
    // A presented screen answers for the navigation it was presented from only when it is one.
    return nullptr;
}

TabBarController *ViewController::tabBarController() const
{
    for (ViewController *c = m_parentController; c; c = c->m_parentController) {
        if (auto *tab = qobject_cast<TabBarController *>(c))
            return tab;
    }
    return nullptr;
}

QList<ViewController *> ViewController::appearanceChildren() const
{
    QList<ViewController *> result;
    if (!m_view)
        return result;
    // Reads the view pointer directly, because calling view() would load screens that have not
    // been shown yet.
    for (ViewController *child : m_children) {
        if (child->m_view && child->m_view->isDescendantOf(m_view) && !child->m_view->hidden())
            result.append(child);
    }
    return result;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // Repeating the current direction does nothing, but reversing midway is accepted: a screen
        // still appearing can go straight to disappearing and then never hears viewDidAppear() for
        // that attempt.
        if (m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing)
            return;
        m_appearance = Appearance::Appearing;
        // The view has to exist before viewWillAppear() and before the children are looked up,
        // since without it appearanceChildren() is empty.
        view();
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappeared || m_appearance == Appearance::Disappearing)
            return;
        m_appearance = Appearance::Disappearing;
        viewWillDisappear(animated);
        // A screen on its way out gives the keyboard up: it would ride into the next screen.
        if (m_view)
            m_view->endEditing();
    }
    // Kept so that the did hook reports the same flag as the will hook.
    m_transitionAnimated = animated;
    for (ViewController *child : appearanceChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_transitionAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_transitionAnimated);
    } else {
        return;
    }
    // Goes to all children rather than appearanceChildren(), because a view may have been hidden
    // or removed since the transition began. Children that are not in a transition return at once.
    for (ViewController *child : m_children)
        child->endAppearanceTransition();
}

void ViewController::presentViewController(ViewController *controller, bool animated, std::function<void()> completion)
{
    if (!controller || controller == this)
        return;
    if (m_presented) {
        qWarning() << "Attempt to present" << controller << "while already presenting" << m_presented.data();
        return;
    }
    Window *window = view()->window();
    if (!window) {
        qWarning() << "Attempt to present" << controller << "from a screen that is not in a window";
        return;
    }
    // A presentation covers the screen in front, whoever presents it: a screen held by a
    // container (a tab, a navigation's top screen, a presented navigation's screen) presents
    // over the whole window, and the screen in front must hear that it disappears and give up
    // the keyboard. A screen presented from one that no container holds starts a chain of its own.
    ViewController *holder = this;
    while (holder->m_parentController)
        holder = holder->m_parentController;
    // Must be worked out before the new links are set below, or the search would find the incoming
    // controller itself. If tabs T are the root and hold A, a presentation from A covers T; if A
    // has presented B and B now presents C, the search starts at B and C covers B.
    ViewController *covered = frontScreenFrom(holder->m_presenting ? holder : window->rootViewController());
    // Adopting a parentless controller also marks it for deletion: dismissal deletes those whose
    // parent is their presenter.
    if (!controller->parent())
        controller->setParent(this);
    m_presented = controller;
    controller->m_presenting = this;
    controller->m_covered = covered;

    View *incoming = controller->view();
    const QRectF target = window->bounds();
    // In a window 480 high the view starts at y = 480 and slides up to 0.
    incoming->setFrame(animated && Animation::animationsEnabled() ? target.translated(0, target.height()) : target);
    if (covered)
        covered->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    window->addSubview(incoming);
    if (!animated) {
        finishPresentation(covered, false, completion);
        return;
    }
    // Any of the three controllers may be deleted while the slide runs, so the callback holds
    // guarded pointers.
    QPointer<ViewController> self(this);
    QPointer<ViewController> coveredGuard(covered);
    QPointer<ViewController> presented(controller);
    Animation::animate(kPresentSeconds, [window, incoming, target] {
                           Animation::holdTouches(window);
                           incoming->setFrame(target);
                       },
                       [self, coveredGuard, presented, completion](bool) {
                           // Dismissed before it had come up: what it covered is in front
                           // again and stays shown.
                           if (self && presented && self->m_presented == presented)
                               self->finishPresentation(coveredGuard, true, completion);
                           else if (completion)
                               completion();
                       });
}

void ViewController::finishPresentation(ViewController *covered, bool, const std::function<void()> &completion)
{
    // Hidden only once the new screen is in place, so it stays visible behind the slide. Going
    // through QWidget matches the dismissal, which consults hidden() to decide whether to show the
    // view again.
    if (covered && covered->m_view)
        covered->m_view->QWidget::setVisible(false);
    if (covered)
        covered->endAppearanceTransition();
    if (m_presented)
        m_presented->endAppearanceTransition();
    if (completion)
        completion();
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    if (m_presented) {
        dismissPresented(animated, completion);
        return;
    }
    // A screen inside a presented container dismisses the container.
    for (ViewController *c = this; c; c = c->m_parentController) {
        // Starts with this controller itself, then climbs its containers. If none of them was
        // presented, nothing happens and the completion does not run.
        if (c->m_presenting) {
            c->m_presenting->dismissPresented(animated, completion);
            return;
        }
    }
}

ViewController *ViewController::presentingViewController() const
{
    for (const ViewController *c = this; c; c = c->m_parentController) {
        if (c->m_presenting)
            return c->m_presenting;
    }
    return nullptr;
}

void ViewController::dismissPresented(bool animated, const std::function<void()> &completion)
{
    ViewController *first = m_presented;
    if (!first)
        return;
    // Everything presented above goes too, from the screens those hold as well; only the
    // frontmost screen is seen leaving.
    QList<QPointer<ViewController>> chain;
    // If this screen presents B and B presents C, the chain is B, C: C is the one that slides
    // away, and the screen that returns is the one B covered.
    for (ViewController *c = first; c; c = presentedFromScreen(c))
        chain.append(c);
    ViewController *top = chain.last();
    QPointer<ViewController> covered = first->m_covered;

    top->beginAppearanceTransition(false, animated);
    if (covered) {
        covered->beginAppearanceTransition(true, animated);
        // Shown before the slide starts, so it is already visible behind the leaving screen.
        if (covered->m_view)
            covered->m_view->QWidget::setVisible(!covered->m_view->hidden());
    }
    QPointer<ViewController> self(this);
    auto finish = [self, chain, covered, completion] {
        for (const auto &c : chain) {
            if (!c)
                continue;
            if (c->m_view)
                c->m_view->removeFromSuperview();
        }
        if (chain.last())
            chain.last()->endAppearanceTransition();
        if (covered)
            covered->endAppearanceTransition();
        // The links are cleared after the did hooks, so a screen can still ask for its presenter
        // in viewDidDisappear(). They are gone before the completion runs, which lets it present
        // another screen from the same presenter.
        for (const auto &c : chain) {
            if (!c)
                continue;
            ViewController *presenter = c->m_presenting;
            c->m_presenting = nullptr;
            c->m_covered = nullptr;
            if (presenter && presenter->m_presented == c)
                presenter->m_presented = nullptr;
            // Deletion is deferred because the dismissal may have been called from the
            // controller's own code.
            if (c->parent() == presenter)
                c->deleteLater();
        }
        if (completion)
            completion();
    };
    View *leaving = top->m_view;
    // With nothing to animate, the whole clean-up and the completion run before this call returns.
    if (!animated || !leaving || !Animation::animationsEnabled()) {
        finish();
        return;
    }
    const QRectF gone = leaving->frame().translated(0, leaving->frame().height());
    Animation::animate(kPresentSeconds, [leaving, gone] {
        Animation::holdTouches(leaving->window());
        leaving->setFrame(gone);
    }, [finish](bool) { finish(); });
}

} // namespace platform
