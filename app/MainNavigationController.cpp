/*
 * Dresses the navigation bar once the view has loaded, taking the background colour, title font
 * and colour, and bar picture from Palette.
 */
#include "app/MainNavigationController.h"

#include "core/Palette.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/View.h"

MainNavigationController::MainNavigationController(platform::ViewController *root, QObject *parent)
    : NavigationController(root, parent)
{
}

void MainNavigationController::viewDidLoad()
{
    // The base class goes first, so the styling below comes after its own setup.
    NavigationController::viewDidLoad();
    view()->setBackgroundColor(Palette::navigationBackground());
    platform::NavigationBar *bar = navigationBar();
    bar->setTitleFont(Palette::titleFont());
    bar->setTitleColor(Palette::titleText());
    bar->setBackgroundImage(platform::Image::named(Palette::navigationBarImage()));
    // No hairline under the bar.
    bar->setShowsShadow(false);
}
