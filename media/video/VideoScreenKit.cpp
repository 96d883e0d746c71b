/*
 * Builds the play button and the spinner and switches between them. Both are placed from the main
 * screen's bounds, not from the view's own size. Nothing is stored here: callers keep the returned
 * pointers and hand them back to showDownloading().
 */
#include "media/video/VideoScreenKit.h"

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace {
constexpr qreal videoScreenNavigationHeight = 64;
constexpr qreal videoScreenPlaySize = 80;
constexpr qreal videoScreenPlayX = 120;
} // namespace

platform::Button *VideoScreenKit::addPlayButton(platform::View *view, std::function<void()> action)
{
    // On a screen 568 high the top is (568 - 64 - 80) / 2 = 212. The x of 120 is fixed, so the
    // button is centred across only at a width of 320 (120 + 80 + 120).
    const qreal height = platform::Screen::main().bounds().height();
    auto *button = new platform::Button(QRectF(videoScreenPlayX,
                                               (height - videoScreenNavigationHeight - videoScreenPlaySize) / 2,
                                               videoScreenPlaySize, videoScreenPlaySize));
    button->setBackgroundColor(Qt::transparent);
    button->setBackgroundImage(platform::Image::named(QStringLiteral("shareplace_bg_voice_pressed.png")));
    button->addTarget(platform::Control::Event::TouchUpInside, [action = std::move(action)](platform::Control *) {
        // Calling an empty std::function would throw.
        if (action)
            action();
    });
    view->addSubview(button);
    return button;
}

platform::ActivityIndicator *VideoScreenKit::addSpinner(platform::View *view)
{
    auto *spinner = new platform::ActivityIndicator(platform::ActivityIndicator::Style::WhiteLarge);
    // The room below the navigation bar, whatever size the view has before it appears.
    const QRectF screen = platform::Screen::main().bounds();
    // At a height of 568 this gives y = 252, which is also the middle of the play button (212 +
    // 40).
    spinner->setCenter(QPointF(screen.width() / 2, (screen.height() - videoScreenNavigationHeight) / 2));
    spinner->setVisible(false);
    view->addSubview(spinner);
    return spinner;
}

void VideoScreenKit::showDownloading(platform::Button *playButton, platform::ActivityIndicator *spinner, bool downloading)
{
    // Either view may be null, so the button is handled before the early return for a missing
    // spinner.
    if (playButton)
        playButton->setVisible(!downloading);
    if (!spinner)
        return;
    spinner->setVisible(downloading);
    if (downloading)
        spinner->startAnimating();
    else
        spinner->stopAnimating();
}
