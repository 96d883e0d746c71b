#pragma once

// The header of the class feeds (moments and album): the banner picture, the user's name
// ("%@老师" / "%@家长"), the avatar in its frame (a tap opens the user's own list) and the
// publish hint under it, 190 points high.
//
//   m_header = FeedHeaderView::build(width, [screen] { if (screen) screen->pushToMyShareView(); });
//   m_tableView->setTableHeaderView(m_header.view);

#include <QtGlobal>

#include <functional>

namespace platform {
class ImageView;
class Label;
class View;
}

struct FeedHeaderView {
    platform::View *view = nullptr;
    platform::ImageView *headerImageView = nullptr;
    platform::Label *userLabel = nullptr;
    platform::ImageView *userBackImage = nullptr;
    platform::ImageView *userImageView = nullptr;

    static FeedHeaderView build(qreal width, const std::function<void()> &avatarTapped);
    // The name as the login state has it; other user types keep the label's text.
    void refreshUserLabel() const;
    // The avatar of the login state again.
    void reloadAvatar() const;
};
