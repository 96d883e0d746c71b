#pragma once

// The views the two download screens share: the round play button in the middle of the
// room below the navigation bar and the large white spinner.

#include <functional>

namespace platform {
class ActivityIndicator;
class Button;
class View;
} // namespace platform

class VideoScreenKit {
public:
    VideoScreenKit() = delete;

    // 80 x 80 at x 120, centred in the height below the navigation bar; visible.
    static platform::Button *addPlayButton(platform::View *view, std::function<void()> action);
    // Large, white, hidden, centred in the view.
    static platform::ActivityIndicator *addSpinner(platform::View *view);
    // Spinner turning and the button hidden while a download runs, else the reverse.
    static void showDownloading(platform::Button *playButton, platform::ActivityIndicator *spinner, bool downloading);
};
