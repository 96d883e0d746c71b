#pragma once

// What the class feeds (moments and album, and the user's own lists built on them) do alike
// with their list of posts: a section per post, row 0 the post, then its replies, then the
// action row whose buttons go to HappyTimeFeedActions. The feeds differ in how a post names
// its id and its replies, so those come in as functions.
//
//   m_actions = new HappyTimeFeedActions(this, FeedListKit::actionsHost(this, m_listArray, m_tableView,
//                                                                      m_replyThread), config);
//   FeedListKit::showPictures(cell->pictureImageViews(), layout, thumbnails, path);

#include "moments/HappyTimeFeedActions.h"
#include "moments/HappyTimeRowLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

class CustomImageView;
class HappyTimeAndbabyPhotoComentCell;

namespace platform {
class TableView;
}

class FeedListKit {
public:
    FeedListKit() = delete;

    using PostIdOf = std::function<QString(const QVariantMap &post)>;

    // The post a reply thread was opened for, from the row it was opened on.
    struct ReplyThread {
        platform::IndexPath path;
        QString postId;
    };

    // The post of a section; nothing past the list.
    static std::optional<QVariantMap> postAt(const QVariantList &list, int section);
    static std::optional<int> sectionOfPost(const QVariantList &list, const QString &postId, const PostIdOf &postIdOf);
    // The section a reply thread's result ("indexPath", "messageId") belongs to. The thread
    // names its post, else the feed remembered it; the list may have been reloaded while the
    // thread was open, so the post is found by its id, and a post that is gone has none.
    static std::optional<int> threadSection(const QVariantList &list, const QVariantMap &userInfo,
                                            const std::optional<ReplyThread> &opened, const PostIdOf &postIdOf);
    // The "data" records of a reply thread's result that are objects.
    static QVariantList threadReplies(const QVariantMap &userInfo);

    // How the row actions reach a feed's list; all of it does nothing once `screen` is gone.
    static HappyTimeFeedActions::Host actionsHost(QObject *screen, QVariantList &list,
                                                  const QPointer<platform::TableView> &table,
                                                  std::optional<ReplyThread> &opened);

    // A tap on a reply row's clip: plays it through `actions`.
    static void replyVoiceTapped(platform::TableView *table, HappyTimeFeedActions *actions, const platform::IndexPath &path);
    // A selected row: only a reply row (1 to `replyCount`) opens the reply's question.
    static void rowSelected(platform::TableView &table, const platform::IndexPath &path, std::optional<qsizetype> replyCount,
                            HappyTimeFeedActions *actions);

    // Praise, comment and share of an action row, made once per cell: the targets find their
    // row through the button's index path when they fire.
    static void attachActionTargets(HappyTimeAndbabyPhotoComentCell *cell, const QPointer<HappyTimeFeedActions> &actions);
    // The praise button's picture and the row of all four buttons.
    static void showActionRow(HappyTimeAndbabyPhotoComentCell *cell, bool praised, const platform::IndexPath &path);

    // The six picture views of a post row at their frames, with the pictures there are.
    template <class Views>
    static void showPictures(const Views &views, const HappyTimeRowLayout::Post &layout, const QStringList &urls,
                             const platform::IndexPath &path)
    {
        int k = 0;
        for (CustomImageView *picture : views) {
            showPicture(picture, layout.pictures.at(k), k < urls.size() ? &urls.at(k) : nullptr, path);
            ++k;
        }
    }
    // The foot line and the praise line of a post row.
    template <class Cell>
    static void showPraiseLine(Cell *cell, const HappyTimeRowLayout::Post &layout)
    {
        cell->footImageView()->setFrame(layout.foot);
        cell->imgPraiseIcon()->setFrame(layout.praiseIcon);
        cell->praiseLabel()->setFrame(layout.praiseLabel);
        cell->praiseLabel()->setText(layout.praiseText);
    }

private:
    // `url` is null past the post's pictures.
    static void showPicture(CustomImageView *picture, const QRectF &frame, const QString *url,
                            const platform::IndexPath &path);
};
