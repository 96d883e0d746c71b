/*
 * Looks up posts in a feed's list, connects that list to the row actions and fills the shared
 * parts of its cells. A section number is the index of its post, but it goes stale when the list
 * is reloaded, so results that come back later are matched by post id. actionsHost() gives the
 * actions access to the screen's own list, table and opened thread, and threadSection() later
 * reads that thread to place the replies. Cells get their targets once and their index paths again
 * for each row they show.
 */
#include "moments/FeedListKit.h"

#include "comments/reply/TeacherCommentFootCell.h"
#include "core/foundation/HXJModel.h"
#include "moments/HappyTimeAndbabyPhotoComentCell.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/TableView.h"
#include "widgets/CustomButton.h"
#include "widgets/CustomImageView.h"

#include <QUrl>

std::optional<QVariantMap> FeedListKit::postAt(const QVariantList &list, int section)
{
    if (section < 0 || section >= list.size())
        return std::nullopt;
    // An entry that is not a map comes back as an empty map, not as nothing; only a section
    // outside the list gives nothing.
    return list.at(section).toMap();
}

std::optional<int> FeedListKit::sectionOfPost(const QVariantList &list, const QString &postId, const PostIdOf &postIdOf)
{
    // A post without an id could give an empty string as well, so an empty search would match the
    // wrong post. With duplicate ids the first section wins.
    if (postId.isEmpty())
        return std::nullopt;
    for (int section = 0; section < list.size(); ++section) {
        if (postIdOf(list.at(section).toMap()) == postId)
            return section;
    }
    return std::nullopt;
}

std::optional<int> FeedListKit::threadSection(const QVariantList &list, const QVariantMap &userInfo,
                                              const std::optional<ReplyThread> &opened, const PostIdOf &postIdOf)
{
    const platform::IndexPath path = userInfo.value(QStringLiteral("indexPath")).value<platform::IndexPath>();
    QString postId = HXJModel::toStringWithJsonValue(userInfo.value(QStringLiteral("messageId")));
    // The remembered thread is used only if it was opened on the same row, so a result from
    // another row does not get its post id.
    if (postId.isEmpty() && opened && opened->path == path)
        postId = opened->postId;
    // Tries the original section first and searches only if the id there differs. If the thread
    // was opened on section 2 and a reload put one new post on top, section 2 no longer matches
    // and the search returns 3. Past the end postIdOf gets an empty map, so it has to cope with
    // one.
    if (!postId.isEmpty() && postIdOf(postAt(list, path.section).value_or(QVariantMap())) == postId)
        return path.section;
    return sectionOfPost(list, postId, postIdOf);
}

QVariantList FeedListKit::threadReplies(const QVariantMap &userInfo)
{
    QVariantList replies;
    // Without a usable array the loop runs over an empty list; records that are not objects are
    // skipped and the rest keep their order.
    for (const QVariant &record : HXJModel::toArrayWithJsonValue(userInfo.value(QStringLiteral("data"))).value_or(QVariantList())) {
        if (const auto reply = HXJModel::toDictionaryWithJsonValue(record))
            replies.append(*reply);
    }
    return replies;
}

HappyTimeFeedActions::Host FeedListKit::actionsHost(QObject *screen, QVariantList &list,
                                                    const QPointer<platform::TableView> &table,
                                                    std::optional<ReplyThread> &opened)
{
    // The members live as long as `screen`: each call checks it first.
    const QPointer<QObject> alive(screen);
    // Addresses are kept, not copies, so the actions see the list as it is at the time of each
    // call. The arguments must therefore be members of `screen`, not locals.
    QVariantList *posts = &list;
    const QPointer<platform::TableView> *tableView = &table;
    std::optional<ReplyThread> *thread = &opened;
    HappyTimeFeedActions::Host host;
    host.postAt = [alive, posts](int section) { return alive ? postAt(*posts, section) : std::nullopt; };
    // The range is checked again because the list may have become shorter since the action began;
    // the update is then dropped.
    host.replacePost = [alive, posts](int section, const QVariantMap &post) {
        if (alive && section >= 0 && section < posts->size())
            (*posts)[section] = post;
    };
    host.reloadTable = [alive, tableView] {
        if (alive && *tableView)
            (*tableView)->reloadData();
    };
    // The same plain reload, copied: replacing reloadTable on the returned host later does not
    // change this one.
    host.reloadAndEndRefreshing = host.reloadTable;
    // Only the latest opened thread is remembered; threadSection() falls back on it when a result
    // carries no post id.
    host.replyThreadOpened = [alive, thread](const platform::IndexPath &path, const QString &postId) {
        if (alive)
            *thread = ReplyThread{path, postId};
    };
    return host;
}

void FeedListKit::replyVoiceTapped(platform::TableView *table, HappyTimeFeedActions *actions, const platform::IndexPath &path)
{
    // The row may have no cell or one of another type; both give null here and the tap is ignored.
    auto *cell = table ? qobject_cast<TeacherCommentFootCell *>(table->cellForRow(path)) : nullptr;
    if (cell && actions)
        actions->voiceTapped(path, cell->voiceView());
}

// With 3 replies, rows 1 to 3 pass, while row 0 (the post) and row 4 (the actions) do not. With no
// count at all, no row passes.
void FeedListKit::rowSelected(platform::TableView &table, const platform::IndexPath &path, std::optional<qsizetype> replyCount,
                              HappyTimeFeedActions *actions)
{
    table.deselectRow(path, false);
    // Reply rows only; the post and action rows do nothing.
    if (replyCount && path.row >= 1 && path.row <= *replyCount && actions)
        actions->replyRowTapped(path);
}

void FeedListKit::attachActionTargets(HappyTimeAndbabyPhotoComentCell *cell, const QPointer<HappyTimeFeedActions> &actions)
{
    using Handler = void (HappyTimeFeedActions::*)(const platform::IndexPath &);
    // The path is read from the button at the time of the tap, so one set of targets serves a
    // reused cell. Attaching again on reuse would make one tap run the action more than once.
    const auto target = [actions](CustomButton *button, Handler handler) {
        button->addTarget(platform::Control::Event::TouchUpInside, [actions, button, handler](platform::Control *) {
            if (actions)
                (actions->*handler)(button->indexPath());
        });
    };
    target(cell->praiseButton(), &HappyTimeFeedActions::praise);
    target(cell->commentButton(), &HappyTimeFeedActions::comment);
    target(cell->shareButton(), &HappyTimeFeedActions::share);
}

void FeedListKit::showActionRow(HappyTimeAndbabyPhotoComentCell *cell, bool praised, const platform::IndexPath &path)
{
    cell->praiseButton()->setBackgroundImage(platform::Image::named(praised ? QStringLiteral("praise_sel.png") : QStringLiteral("praise.png")));
    // Must run whenever the cell is shown for a row, or a tap would act on the row it showed
    // before. The reply button gets its path here too, though attachActionTargets() gives it no
    // target.
    for (CustomButton *button : {cell->praiseButton(), cell->commentButton(), cell->replyButton(), cell->shareButton()})
        button->setIndexPath(path);
}

void FeedListKit::showPicture(CustomImageView *picture, const QRectF &frame, const QString *url,
                              const platform::IndexPath &path)
{
    picture->setFrame(frame);
    picture->setIndexPath(path);
    // An empty frame means the layout has no place for the picture, so nothing is loaded. Clearing
    // the image keeps a reused cell from showing a picture of its previous post.
    if (url && !frame.isEmpty())
        platform::ImageLoader::shared().setImage(picture, QUrl(*url));
    else
        picture->setImage(platform::Image());
}
