#pragma once

// The header of the class feeds (moments and album): the banner picture, the user's name
// ("%@老师" / "%@家长"), the avatar in its frame (a tap opens the user's own list) and the
// publish hint under it, 190 points high. The user's own lists have the same banner, name
// and avatar (not tappable) over a "今天" label with the publish button beside it, as high
// as that button reaches.
//
//   m_header = FeedHeaderView::build(width, [screen] { if (screen) screen->pushToMyShareView(); });
//   m_header = FeedHeaderView::buildOwn(width, 5, 10, [screen] { if (screen) screen->setPublishView(); });
//   m_tableView->setTableHeaderView(m_header.view);

#include <QtGlobal>

#include <functional>

namespace platform {
class Button;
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
    // The own lists' "今天" and publish button; nothing in the feeds.
    platform::Label *dateLabel = nullptr;
    platform::Button *publishButton = nullptr;

    static FeedHeaderView build(qreal width, const std::function<void()> &avatarTapped);
    // "今天" at (dateX, 180, 60, 30), the publish button `publishGap` right of it.
    static FeedHeaderView buildOwn(qreal width, qreal dateX, qreal publishGap, const std::function<void()> &publishTapped);
    // The name as the login state has it; other user types keep the label's text.
    void refreshUserLabel() const;
    // The avatar of the login state again.
    void reloadAvatar() const;
};
