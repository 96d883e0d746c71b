#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace platform {

class View;
class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;

enum InterfaceOrientationMask {
    OrientationPortrait = 1 << 1,
    OrientationPortraitUpsideDown = 1 << 2,
    OrientationLandscapeLeft = 1 << 4,
    OrientationLandscapeRight = 1 << 3,
    OrientationAll = 0x1e,
};

// A screen: it owns its view (made on first use by loadView(), then viewDidLoad()) and hears
// will/did appear and disappear as the view comes and goes. Subclasses override the hooks
// and call the base first, as on a phone.
//
// Ownership: a container (window, navigation or tab bar controller, presenter) takes a
// controller without a QObject parent as its child and deletes it once it is removed;
// a controller that already has a parent stays its parent's.
//
// A controller made with a layout name builds its view from the layout registry
// (LayoutRegistry) in loadView().
class ViewController : public QObject {
    Q_OBJECT
public:
    explicit ViewController(QObject *parent = nullptr);
    explicit ViewController(const QString &nibName, QObject *parent = nullptr);
    ~ViewController() override;

    QString nibName() const { return m_nibName; }

    View *view();
    bool isViewLoaded() const;
    void setView(View *view);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    NavigationItem *navigationItem();
    TabBarItem *tabBarItem();
    void setTabBarItem(TabBarItem *item);

    // Containment.
    ViewController *parentViewController() const { return m_parentController; }
    QList<ViewController *> childViewControllers() const { return m_children; }
    void addChildViewController(ViewController *child);
    void removeFromParentViewController();
    NavigationController *navigationController() const;
    TabBarController *tabBarController() const;

    // Modal presentation over the whole window. The completion runs once the new screen is
    // in place (at once when not animated).
    void presentViewController(ViewController *controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller presents, or this controller when it presents nothing
    // and was itself presented; everything presented above goes with it.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController *presentedViewController() const { return m_presented; }
    // The screen that presented this one, or the container holding it.
    ViewController *presentingViewController() const;

    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBar; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBar = hides; }

    virtual int supportedInterfaceOrientations() const { return OrientationPortrait; }
    virtual bool shouldAutorotate() const { return false; }

    // Whether the view is on screen now (between did appear and will disappear).
    bool isAppeared() const { return m_appearance == Appearance::Appeared; }
    // Between will-appear and did-appear.
    bool isAppearing() const { return m_appearance == Appearance::Appearing; }

    // Used by containers to drive the appearance hooks; they pass on to the children whose
    // views are in this controller's view.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

protected:
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void willMoveToParentViewController(ViewController *parent) {}
    virtual void didMoveToParentViewController(ViewController *parent) {}
    // The children that should hear appearance calls now (default: those whose views are
    // shown inside this controller's view).
    virtual QList<ViewController *> appearanceChildren() const;

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    void finishPresentation(ViewController *covered, bool animated, const std::function<void()> &completion);
    void dismissPresented(bool animated, const std::function<void()> &completion);

    QString m_nibName;
    QPointer<View> m_view;
    QString m_title;
    NavigationItem *m_navigationItem = nullptr;
    TabBarItem *m_tabBarItem = nullptr;
    ViewController *m_parentController = nullptr;
    QList<ViewController *> m_children;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    QPointer<ViewController> m_covered; // what this presented controller hides
    Appearance m_appearance = Appearance::Disappeared;
    bool m_transitionAnimated = false;
    bool m_hidesBottomBar = false;
};

} // namespace platform
