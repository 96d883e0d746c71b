#pragma once

#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

#include <functional>

namespace platform {

class NavigationBar;

// A stack of screens under a navigation bar. Pushing slides the new screen in from the
// right; popping slides it out. The outgoing screen hears will-disappear before the
// incoming one hears will-appear; the did-calls follow when the slide ends.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController *root = nullptr, QObject *parent = nullptr);

    QList<ViewController *> viewControllers() const;
    void setViewControllers(const QList<ViewController *> &controllers, bool animated = false);
    ViewController *topViewController() const;
    // The top screen, or what it presents.
    ViewController *visibleViewController() const;

    void pushViewController(ViewController *controller, bool animated);
    ViewController *popViewController(bool animated);
    QList<ViewController *> popToRootViewController(bool animated);
    QList<ViewController *> popToViewController(ViewController *controller, bool animated);

    NavigationBar *navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

protected:
    void loadView() override;

private:
    void transition(ViewController *from, ViewController *to, bool push, bool animated,
                    const QList<ViewController *> &removed);
    void finishPending();
    void layoutContent();
    void refreshBar();
    void release(const QList<ViewController *> &removed);

    QList<QPointer<ViewController>> m_stack;
    NavigationBar *m_bar = nullptr;
    class View *m_content = nullptr;
    bool m_barHidden = false;
    std::function<void()> m_pendingFinish;
};

} // namespace platform
