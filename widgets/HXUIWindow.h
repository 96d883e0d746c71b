#pragma once

#include "platform/ui/Window.h"

#include <functional>


// A full-screen overlay above the status bar whose bare background reports taps to a
// closure; the caller puts its content on bgView(). Each showing uses a new overlay:
// dismiss() drops the background with its content. The creator keeps it while shown.
class HXUIWindow : public platform::Window {
    Q_OBJECT
public:
    HXUIWindow();

    std::function<void()> bgClickBlock() const { return m_bgClickBlock; }
    void setBgClickBlock(std::function<void()> block) { m_bgClickBlock = std::move(block); }

    // The root controller's view; null once dismissed.
    platform::View *bgView() const;
    void show();
    void dismiss();
    void onBgClick();

private:
    std::function<void()> m_bgClickBlock;
};
