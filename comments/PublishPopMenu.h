#pragma once

// The publish pop-up menu a screen may carry: its view and the button that opened it, and
// the action its buttons send (tag 100 opens the album publisher, 101 the video-moment
// publisher, pushed on the navigation controller the menu was given). A screen hides the
// menu when it goes.

// The accessors below convert QPointers, which needs the complete classes.
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"

#include <QPointer>

class PublishPopMenu {
public:
    static constexpr int kAlbumTag = 100;
    static constexpr int kMomentTag = 101;

    platform::View *popView() const { return m_popView; }
    void setPopView(platform::View *view) { m_popView = view; }
    platform::Button *pbutton() const { return m_pbutton; }
    void setPbutton(platform::Button *button) { m_pbutton = button; }
    platform::NavigationController *navController() const { return m_navController; }
    void setNavController(platform::NavigationController *nav) { m_navController = nav; }

    void popButtonClicked(platform::Button *sender);
    // Deselects the button and hides the menu.
    void hide();

private:
    QPointer<platform::View> m_popView;
    QPointer<platform::Button> m_pbutton;
    QPointer<platform::NavigationController> m_navController;
};
