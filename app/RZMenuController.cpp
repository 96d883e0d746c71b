/*
 * Keeps a root view in front of two menus and moves it sideways to uncover one of them. The
 * buttons, the tap and the drag all end in showLeftController, showRightController or
 * showRootController, which set the flags, shadow, tap recognizer and root interaction to match; a
 * drag moves the root directly and calls one of them once it has settled. The two showing flags
 * are shared by all these paths and are never both set, since opening one side first hides the
 * other. The root is only stored until the view loads, and its pan recognizer is made anew with
 * each install.
 */
#include "app/RZMenuController.h"

#include "app/RZMenuControllerDelegate.h"
#include "core/foundation/ViewKit.h"
#include "info/ClassroomViewController.h"
#include "info/CooKBookViewController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"

#include <QtMath>

namespace {

// In points per second, as panEnded divides a distance by it to get seconds. Above this speed a
// released drag counts as a fling.
constexpr double kFlingSpeed = 800;
// A drag already moving right at this speed or faster is not taken up by the pan recognizer. The
// test is signed, so a quick drag to the left is not affected.
constexpr double kPanStartSpeed = 600;

} // namespace

RZMenuController::RZMenuController(QObject *parent)
    : ViewController(parent)
{
}

RZMenuController::RZMenuController(platform::ViewController *root, QObject *parent)
    : ViewController(parent)
    , m_root(root)
{
}

RZMenuController::~RZMenuController() = default;

// Looks one level down only: a navigation controller inside a tab bar is returned itself, not the
// screen it holds. A root of any other kind gives null.
platform::ViewController *RZMenuController::firstChild(platform::ViewController *root)
{
    // A root that holds no screens has no first child.
    if (auto *navigation = qobject_cast<platform::NavigationController *>(root))
        return navigation->viewControllers().value(0, nullptr);
    if (auto *tabs = qobject_cast<platform::TabBarController *>(root))
        return tabs->viewControllers().value(0, nullptr);
    return nullptr;
}

void RZMenuController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Until now the root was only remembered. Clearing the member first lets the setter treat it
    // as a first install, with no previous root to take down.
    platform::ViewController *stored = m_root;
    m_root = nullptr;
    setRootViewController(stored);
    // Sits on the container's view because the root's own view takes no input while a menu is
    // open. It stays disabled until a menu has finished opening.
    if (!m_tap) {
        m_tap = new platform::TapGestureRecognizer([this](platform::GestureRecognizer *) { onTap(); });
        m_tap->setShouldBegin([this](platform::GestureRecognizer *r) { return gestureRecognizerShouldBegin(r); });
        view()->addGestureRecognizer(m_tap);
        m_tap->setEnabled(false);
    }
}

void RZMenuController::viewWillAppear(bool)
{
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
}

// Setting the same controller again keeps it in place but renews its frame, recognizer and
// buttons. The showing flags and menu views are left alone; for a new root, setRootController
// calls showRootController afterwards to bring them in line.
void RZMenuController::setRootViewController(platform::ViewController *controller)
{
    if (!isViewLoaded()) {
        m_root = controller;
        return;
    }
    platform::ViewController *old = m_root;
    m_root = controller;
    // The recognizer is attached to the old root's view, so it cannot serve the next one. It also
    // has to go when the new root gets none, or pan() would still return it.
    if (m_pan) {
        delete m_pan;
        m_pan = nullptr;
    }
    if (old && old != controller) {
        old->view()->removeFromSuperview();
        old->removeFromParentViewController();
    }
    if (controller) {
        addChildViewController(controller);
        controller->view()->setFrame(view()->bounds());
        view()->addSubview(controller->view());
        platform::ViewController *first = firstChild(controller);
        // With one of these two screens as its first child, a root gets no drag; the menus then
        // open by the bar buttons or the show operations.
        const bool fixedRoot = qobject_cast<CooKBookViewController *>(first) || qobject_cast<ClassroomViewController *>(first);
        if (!fixedRoot) {
            m_pan = new platform::PanGestureRecognizer([this](platform::GestureRecognizer *) { onPan(); });
            m_pan->setShouldBegin([this](platform::GestureRecognizer *r) { return gestureRecognizerShouldBegin(r); });
            controller->view()->addGestureRecognizer(m_pan);
        }
    }
    resetNavButtons();
}

void RZMenuController::setLeftViewController(platform::ViewController *controller)
{
    m_left = controller;
    resetNavButtons();
}

void RZMenuController::setRightViewController(platform::ViewController *controller)
{
    m_right = controller;
    resetNavButtons();
}

// The buttons go on the bottom screen of a navigation root, on the tab selected at the time of the
// call, or else on the root itself. Fresh items are made on each call, and a side without a menu
// has its item cleared.
void RZMenuController::resetNavButtons()
{
    if (!m_root)
        return;
    platform::ViewController *carrier = m_root;
    if (auto *navigation = qobject_cast<platform::NavigationController *>(m_root.data()))
        carrier = navigation->viewControllers().value(0, nullptr);
    else if (auto *tabs = qobject_cast<platform::TabBarController *>(m_root.data()))
        carrier = tabs->selectedViewController();
    if (!carrier)
        return;
    if (m_left) {
        auto *button = new platform::Button(QRectF(0, 0, 44, 44));
        button->setImage(platform::Image::named(QStringLiteral("menu.png")));
        button->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { showLeftController(true); });
        carrier->navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(button));
    } else {
        carrier->navigationItem()->setLeftBarButtonItem(nullptr);
    }
    if (m_right) {
        auto *holder = new platform::View(QRectF(0, 0, 44, 44));
        holder->setBackgroundColor(Qt::transparent);
        auto *button = new platform::Button(QRectF(0, 0, 44, 44));
        button->setImage(platform::Image::named(QStringLiteral("set.png")));
        button->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { showRightController(true); });
        holder->addSubview(button);
        carrier->navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(holder));
    } else {
        carrier->navigationItem()->setRightBarButtonItem(nullptr);
    }
}

void RZMenuController::showShadow(bool on)
{
    if (!m_root)
        return;
    if (on)
        m_root->view()->setShadow(Qt::black, 0.8, QPointF(0, 0), 4);
    else
        m_root->view()->setShadow(Qt::black, 0, QPointF(0, 0), 0);
}

// Asks isViewLoaded first, so a menu that was never shown is not made to load its view just to
// have it removed. The showing flag is left to the caller.
void RZMenuController::hideMenuView(platform::ViewController *menu)
{
    if (menu && menu->isViewLoaded())
        menu->view()->removeFromSuperview();
}

// Index 0 puts the menu beneath the root, which then uncovers it by moving. The caller must have
// checked that m_left is set.
void RZMenuController::showLeftView()
{
    m_left->view()->setFrame(QRectF(0, 0, kMenuWidth, view()->bounds().height()));
    view()->insertSubview(m_left->view(), 0);
    m_left->view()->setVisible(true);
}

void RZMenuController::showRightView()
{
    const QRectF bounds = view()->bounds();
    // QRectF's right() is x plus width, without the off-by-one of QRect. In a container 375 wide
    // the menu starts at 375 - 320 = 55.
    m_right->view()->setFrame(QRectF(bounds.right() - kMenuWidth, 0, kMenuWidth, bounds.height()));
    view()->insertSubview(m_right->view(), 0);
    m_right->view()->setVisible(true);
}

// Also called at the end of a drag, when the menu is already uncovered. That is when the delegate
// hears of a menu opened by dragging, as panChanged does not tell it.
void RZMenuController::showLeftController(bool animated)
{
    if (!m_left || !m_root)
        return;
    if (m_showingRight) {
        hideMenuView(m_right);
        m_showingRight = false;
    }
    if (m_delegate)
        m_delegate->menuControllerWillShowViewController(this, m_left);
    m_showingLeft = true;
    showShadow(true);
    showLeftView();
    // Paired with endAppearanceTransition in the block below, which runs when the slide is over.
    m_left->beginAppearanceTransition(true, animated);
    m_root->view()->setUserInteractionEnabled(false);
    // The menu's right edge is at 320, so the root comes to rest at 320 - (320 - 190) = 190.
    slideRootTo(m_left->view()->frame().right() - (kMenuWidth - kMenuDisplacement), animated, [this]() {
        if (m_tap)
            m_tap->setEnabled(true);
        if (m_left)
            m_left->endAppearanceTransition();
    });
}

// Needs a root; the callers test for it. Only the x position changes, and the target is worked out
// now, not when the animation runs.
void RZMenuController::slideRootTo(double x, bool animated, std::function<void()> done)
{
    QRectF target = m_root->view()->frame();
    target.moveLeft(x);
    QPointer<RZMenuController> self(this);
    auto move = [self, target]() {
        if (self && self->m_root)
            self->m_root->view()->setFrame(target);
    };
    // The guard here is what lets callers pass blocks that capture a plain this: done is skipped
    // once the container is gone. The animation's result is ignored, so done runs for an
    // interrupted slide too.
    auto finish = [self, done](bool) {
        if (self)
            done();
    };
    if (animated) {
        platform::Animation::animate(kSlideSeconds, move, finish);
    } else {
        // Without animation both steps run before this call returns. panEnded relies on that when
        // it turns input back on right after the show call.
        platform::Animation::performWithoutAnimation(move);
        finish(true);
    }
}

void RZMenuController::showRightController(bool animated)
{
    if (!m_right || !m_root)
        return;
    if (m_showingLeft) {
        hideMenuView(m_left);
        m_showingLeft = false;
    }
    if (m_delegate)
        m_delegate->menuControllerWillShowViewController(this, m_right);
    m_showingRight = true;
    showShadow(true);
    showRightView();
    m_root->view()->setUserInteractionEnabled(false);
    const double width = m_root->view()->frame().width();
    // With the root as wide as the container the target is -190: for 320, -(320 - (320 - 190)).
    slideRootTo(-(width - (view()->bounds().width() - kMenuDisplacement)), animated, [this]() {
        if (m_tap)
            m_tap->setEnabled(true);
    });
}

// The root takes input again at once, but the menus and their flags stay until the slide ends,
// because the menu is still visible beneath the moving root. isShowingLeft can thus be true while
// the menu is closing.
void RZMenuController::showRootController(bool animated)
{
    if (m_tap)
        m_tap->setEnabled(false);
    if (!m_root)
        return;
    m_root->view()->setUserInteractionEnabled(true);
    slideRootTo(0, animated, [this]() {
        hideMenuView(m_left);
        hideMenuView(m_right);
        m_showingLeft = false;
        m_showingRight = false;
        showShadow(false);
    });
}

void RZMenuController::setRootController(platform::ViewController *controller, bool animated)
{
    if (!controller) {
        setRootViewController(nullptr);
        return;
    }
    // With the left menu open the change takes two steps: the old root leaves to the right, then
    // the new one comes in from there. In other cases the new root is installed directly.
    if (m_showingLeft && m_root) {
        auto &application = platform::Application::shared();
        application.beginIgnoringInteractionEvents();
        // An x equal to its own width puts the root just past the right edge: a 320-pt root goes
        // from 190 to 320.
        QRectF aside = m_root->view()->frame();
        aside.moveLeft(aside.width());
        QPointer<RZMenuController> self(this);
        QPointer<platform::ViewController> next(controller);
        platform::Animation::animate(
            0.1, [this, aside]() { m_root->view()->setFrame(aside); },
            [self, next, aside, animated](bool) {
                // Must come before the early return, since it balances
                // beginIgnoringInteractionEvents; otherwise the whole application would go on
                // ignoring input if either object had been destroyed meanwhile.
                platform::Application::shared().endIgnoringInteractionEvents();
                if (!self || !next)
                    return;
                self->setRootViewController(next);
                // Has to follow the install, which sets the frame to the container's bounds. From
                // here showRootController brings the new root to 0.
                next->view()->setFrame(aside);
                self->showRootController(animated);
            });
        return;
    }
    setRootViewController(controller);
    showRootController(animated);
}

// Does nothing when neither the root nor its selected tab is a navigation controller, or when the
// controller is null.
void RZMenuController::pushViewController(platform::ViewController *controller, bool animated)
{
    platform::NavigationController *navigation = qobject_cast<platform::NavigationController *>(m_root.data());
    if (!navigation) {
        if (auto *tabs = qobject_cast<platform::TabBarController *>(m_root.data()))
            navigation = qobject_cast<platform::NavigationController *>(tabs->selectedViewController());
    }
    if (!navigation || !controller)
        return;
    // The push itself is not animated here, so the new screen is already in place when the root
    // slides back over the right menu.
    if (m_showingRight) {
        navigation->pushViewController(controller, false);
        showRootController(animated);
        return;
    }
    navigation->pushViewController(controller, animated);
}

bool RZMenuController::gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer)
{
    if (recognizer == m_pan) {
        const QPointF velocity = m_pan->velocity();
        const QPointF translation = m_pan->translation();
        if (velocity.x() >= kPanStartSpeed)
            return false;
        // Only a mostly sideways drag starts: (12, 5) gives 2.4 and begins, (5, 5) gives 1 and
        // does not. A vertical part of about zero is handled apart to avoid dividing by it.
        return qAbs(translation.y()) < 1e-9 ? qAbs(translation.x()) > 0
                                            : qAbs(translation.x()) / qAbs(translation.y()) > 1;
    }
    if (recognizer == m_tap) {
        if (!m_root || !(m_showingLeft || m_showingRight))
            return false;
        // The location is taken in the container's coordinates, the same ones the root's frame
        // uses. A tap on the uncovered menu falls outside the frame and is not claimed.
        return m_root->view()->frame().contains(m_tap->locationInView(view()));
    }
    return true;
}

void RZMenuController::onTap()
{
    if (m_tap)
        m_tap->setEnabled(false);
    showRootController(true);
}

void RZMenuController::onPan()
{
    if (!m_pan)
        return;
    switch (m_pan->state()) {
    case platform::GestureRecognizer::State::Began:
        panBegan(m_pan->velocity());
        break;
    case platform::GestureRecognizer::State::Changed:
        panChanged(m_pan->translation(), m_pan->velocity());
        break;
    case platform::GestureRecognizer::State::Ended:
    // A cancelled drag settles like a finished one, so the root is not left standing halfway.
    case platform::GestureRecognizer::State::Cancelled:
        panEnded(m_pan->velocity());
        break;
    default:
        break;
    }
}

void RZMenuController::panBegan(const QPointF &velocity)
{
    showShadow(true);
    m_panOriginX = view()->frame().x();
    // A zero start velocity makes the first dot product in panChanged zero, so the direction
    // chosen on the next line is not flipped by the first movement.
    m_panVelocity = QPointF(0, 0);
    m_panDirection = velocity.x() > 0 ? PanDirection::Right : PanDirection::Left;
}

void RZMenuController::panChanged(const QPointF &translation, const QPointF &velocity)
{
    if (!m_root)
        return;
    // A negative product means the drag has turned back by more than a right angle: (300, 0)
    // followed by (-50, 10) gives -15000 and flips the direction. panEnded uses the last direction
    // to decide where to settle.
    if (QPointF::dotProduct(velocity, m_panVelocity) < 0)
        m_panDirection = m_panDirection == PanDirection::Right ? PanDirection::Left : PanDirection::Right;
    m_panVelocity = velocity;
    double x = m_panOriginX + translation.x();
    // Crossing zero swaps the menus in the middle of a drag: the one on the other side is hidden
    // before this one appears. If this side has no menu, x is held at 0 so the root uncovers
    // nothing.
    if (x > 0 && !m_showingLeft) {
        if (m_showingRight) {
            hideMenuView(m_right);
            m_showingRight = false;
        }
        if (m_left) {
            showLeftView();
            m_showingLeft = true;
        } else {
            x = 0;
        }
    } else if (x < 0 && m_showingRight) {
        // keep x
    } else if (x < 0) {
        if (m_showingLeft) {
            hideMenuView(m_left);
            m_showingLeft = false;
        }
        if (m_right) {
            showRightView();
            m_showingRight = true;
        } else {
            x = 0;
        }
    }
    ViewKit::setFrameLeft(m_root->view(), x);
}

void RZMenuController::panEnded(const QPointF &velocity)
{
    if (!m_root)
        return;
    view()->setUserInteractionEnabled(false);
    // A menu opens only if it is uncovered and the drag was last heading its way. Any other
    // release, such as pulling right and then back a little, returns the root to 0.
    const bool toLeft = m_panDirection == PanDirection::Right && m_showingLeft;
    const bool toRight = m_panDirection == PanDirection::Left && m_showingRight;
    const double rootWidth = m_root->view()->frame().width();
    const double containerWidth = view()->bounds().width();
    const double span = rootWidth - (containerWidth - kMenuDisplacement);
    const double speed = qAbs(velocity.x());
    const double rootX = m_root->view()->frame().x();
    // With equal widths span is 190. A fling at 1000 takes 190 / 1000 = 0.19 s; a slow release at
    // x = 95 takes half of 0.3 s, so 0.15 s.
    double duration = speed > kFlingSpeed ? span / speed : (span - rootX) / span * kSlideSeconds;
    // A root dragged beyond the span gives a negative time, for example -0.09 s at x = 250, which
    // becomes 0 here.
    duration = qBound(0.0, duration, 1.0);
    double finalX = 0;
    if (toLeft)
        finalX = span;
    else if (toRight)
        finalX = (containerWidth - kMenuDisplacement) - rootWidth;
    // A fast fling overshoots by 10 pt and settles back.
    const bool bounce = speed > kFlingSpeed;
    const double overshoot = toRight ? -10 : (toLeft ? 10 : (m_panDirection == PanDirection::Right ? 10 : -10));
    QPointer<RZMenuController> self(this);
    // The root has already arrived, so the show calls run without animation, just to set the
    // flags, shadow, tap recognizer and delegate as a button would. Input to the container,
    // switched off above, comes back last.
    auto settle = [self, toLeft, toRight](bool) {
        if (!self)
            return;
        if (toLeft)
            self->showLeftController(false);
        else if (toRight)
            self->showRightController(false);
        else
            self->showRootController(false);
        self->view()->setUserInteractionEnabled(true);
    };
    auto moveTo = [self](double x) {
        return [self, x]() {
            if (self && self->m_root)
                ViewKit::setFrameLeft(self->m_root->view(), x);
        };
    };
    // The second leg starts from the first one's completion, and settle is handed to that second
    // leg, so the state changes only once the bounce is over. Opening the left menu goes to 200
    // and then back to 190.
    if (bounce) {
        platform::Animation::animate(duration, moveTo(finalX + overshoot), [moveTo, finalX, settle](bool) {
            platform::Animation::animate(0.3, moveTo(finalX), settle, platform::Animation::Curve::EaseOut);
        }, platform::Animation::Curve::EaseIn);
    } else {
        platform::Animation::animate(duration, moveTo(finalX), settle);
    }
}
