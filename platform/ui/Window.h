#pragma once

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace platform {

class ViewController;

// Levels of the window layers, back to front. Overlay windows sit at StatusBar + N.
namespace WindowLevel {
constexpr double Normal = 0;
constexpr double StatusBar = 1000;
constexpr double Alert = 2000;
constexpr double Hud = 3000;
} // namespace WindowLevel

// A full-size layer of the phone screen. Windows start hidden; makeKeyAndVisible() shows
// one and makes it the key window (the one that takes keyboard input). Layers are stacked
// by level; among equal levels the one shown last is in front.
class Window : public View {
    Q_OBJECT
public:
    explicit Window(const QRectF &frame = QRectF(0, 0, 320, 568));
    ~Window() override;

    double windowLevel() const { return m_level; }
    void setWindowLevel(double level);

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;

    ViewController *rootViewController() const { return m_root; }
    // Installs the controller's view filling the window; the window holds the controller
    // (it becomes the controller's QObject parent when it has none).
    void setRootViewController(ViewController *controller);

    void setVisible(bool visible) override;

private:
    double m_level = WindowLevel::Normal;
    quint64 m_order = 0;
    QPointer<ViewController> m_root;
    friend class Application;
};

} // namespace platform
