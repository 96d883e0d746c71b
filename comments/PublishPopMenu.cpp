#include "comments/PublishPopMenu.h"

#include "album/BabyPhotoPublishViewController.h"
#include "moments/HappyTimePublishViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"

void PublishPopMenu::hide()
{
    if (m_pbutton)
        m_pbutton->setSelected(false);
    if (m_popView)
        m_popView->setHidden(true);
}

void PublishPopMenu::popButtonClicked(platform::Button *sender)
{
    hide();
    if (!sender)
        return;
    platform::ViewController *screen = nullptr;
    if (sender->tag() == kAlbumTag)
        screen = new BabyPhotoPublishViewController;
    else if (sender->tag() == kMomentTag)
        screen = new HappyTimePublishViewController;
    if (!screen)
        return;
    if (!m_navController) {
        // Nowhere to show it.
        delete screen;
        return;
    }
    m_navController->pushViewController(screen, true);
}
