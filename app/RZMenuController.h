#pragma once

// A container that holds a root screen in front and slides it aside to uncover a left or a
// right menu beneath it: by bar buttons, by the show operations, or by a sideways drag on
// the root. A menu is 320 pt wide and an open menu leaves the root 190 pt aside.

#include "platform/ui/ViewController.h"

#include <QPointF>
#include <functional>
#include <QPointer>

#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

class RZMenuControllerDelegate;

class RZMenuController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr double kMenuWidth = 320;
    static constexpr double kMenuDisplacement = 190;
    static constexpr double kSlideSeconds = 0.3;

    enum class PanDirection { Left = 0, Right = 1 };

    explicit RZMenuController(QObject *parent = nullptr);
    // The root is installed when the view loads.
    explicit RZMenuController(platform::ViewController *root, QObject *parent = nullptr);
    ~RZMenuController() override;

    platform::ViewController *rootViewController() const { return m_root; }
    platform::ViewController *leftViewController() const { return m_left; }
    platform::ViewController *rightViewController() const { return m_right; }
    void setRootViewController(platform::ViewController *controller);
    void setLeftViewController(platform::ViewController *controller);
    void setRightViewController(platform::ViewController *controller);
    void setDelegate(RZMenuControllerDelegate *delegate) { m_delegate = delegate; }

    void showLeftController(bool animated);
    void showRightController(bool animated);
    void showRootController(bool animated);
    // Replaces the root, sliding the old one out first while the left menu is open.
    void setRootController(platform::ViewController *controller, bool animated);
    // Pushes onto the root's navigation stack (the root itself or a tab bar root's selected tab).
    void pushViewController(platform::ViewController *controller, bool animated);

    bool isShowingLeft() const { return m_showingLeft; }
    bool isShowingRight() const { return m_showingRight; }
    platform::TapGestureRecognizer *tap() const { return m_tap; }
    platform::PanGestureRecognizer *pan() const { return m_pan; }

    // The gesture answers, public so the drag can be driven without a pointer.
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer);
    void panBegan(const QPointF &velocity);
    void panChanged(const QPointF &translation, const QPointF &velocity);
    void panEnded(const QPointF &velocity);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void onTap();
    void onPan();
    void resetNavButtons();
    void showShadow(bool on);
    void slideRootTo(double x, bool animated, std::function<void()> done);
    void showLeftView();
    void showRightView();
    void hideMenuView(platform::ViewController *menu);
    static platform::ViewController *firstChild(platform::ViewController *root);

    QPointer<platform::ViewController> m_root;
    QPointer<platform::ViewController> m_left;
    QPointer<platform::ViewController> m_right;
    RZMenuControllerDelegate *m_delegate = nullptr;
    QPointer<platform::TapGestureRecognizer> m_tap;
    QPointer<platform::PanGestureRecognizer> m_pan;
    double m_panOriginX = 0;
    QPointF m_panVelocity;
    PanDirection m_panDirection = PanDirection::Left;
    bool m_showingLeft = false;
    bool m_showingRight = false;
};
