/*
 * Closes the pop-up menu when one of its buttons is pressed and pushes the publisher screen chosen
 * by the button's tag. Hiding comes before the checks, so a null sender or an unknown tag closes
 * the menu too.
 */
#include "comments/PublishPopMenu.h"

#include "core/AppShell.h"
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
    AppShell *shell = AppShell::current();
    if (!shell || (sender->tag() != kAlbumTag && sender->tag() != kMomentTag))
        return;
    // The test above let two tags through, so whatever is not the album here is the moment.
    platform::ViewController *screen = shell->makeScreen(sender->tag() == kAlbumTag ? AppShell::Screen::AlbumPublisher
                                                                                     : AppShell::Screen::MomentPublisher);
    if (!screen)
        return;
    if (!m_navController) {
        // Nowhere to show it.
        delete screen;
        return;
    }
    m_navController->pushViewController(screen, true);
}
