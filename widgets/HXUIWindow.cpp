/*
 * Builds an overlay window around a fresh root controller whose view serves as the background. A
 * tap on that view goes through onBgClick to the stored closure.
 */
#include "widgets/HXUIWindow.h"

#include "core/foundation/ViewKit.h"
#include "platform/ui/Screen.h"
#include "widgets/HXUIWindowController.h"

HXUIWindow::HXUIWindow()
    : Window(platform::Screen::main().bounds())
{
    auto *root = new HXUIWindowController();
    setRootViewController(root);
    ViewKit::setTapActionWithTarget(root->view(), [this] { onBgClick(); });
}

platform::View *HXUIWindow::bgView() const
{
    platform::ViewController *root = rootViewController();
    return root ? root->view() : nullptr;
}

void HXUIWindow::show()
{
    // Sizes are taken again at each showing, in case the screen's bounds changed since
    // construction.
    setFrame(platform::Screen::main().bounds());
    if (platform::View *background = bgView())
        background->setFrame(bounds());
    setWindowLevel(platform::WindowLevel::StatusBar + 2);
    makeKeyAndVisible();
}

void HXUIWindow::dismiss()
{
    // Hiding also gives up the key-window role.
    setVisible(false);
    // From here bgView() returns null, which is why show() tests it.
    setRootViewController(nullptr);
}

void HXUIWindow::onBgClick()
{
    if (m_bgClickBlock)
        m_bgClickBlock();
}
