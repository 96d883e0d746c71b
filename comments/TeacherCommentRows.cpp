/*
 * Turns the loosely typed map of one comment post into view frames and row heights, keeping no
 * state between calls. Small readers take texts, replies and picture URLs out of the map and fall
 * back to empty values when a list or record doesn't convert. postLayout stacks frames downwards,
 * each from the bottom of an earlier one, while postHeight adds up the same stack from constants.
 * The two have to change together, or a row's contents no longer fit its height.
 */
#include "comments/TeacherCommentRows.h"

#include "comments/reply/ReplyRecord.h"
#include "core/foundation/HXJModel.h"

#include <cmath>

namespace {

constexpr qreal teacherCommentRowsLeft = 60;
constexpr qreal teacherCommentRowsGap = 5;
constexpr qreal teacherCommentRowsSquare = 100;

// Adds one string per list entry, even for an entry that isn't a record, so indexes match the
// server's list and such an entry still takes up a picture frame.
QStringList teacherCommentRowsUrls(const QVariantMap &post, const char *listKey, const char *urlKey)
{
    QStringList urls;
    for (const QVariant &entry : HXJModel::toArrayWithJsonValue(post.value(QLatin1String(listKey))).value_or(QVariantList()))
        urls.append(HXJModel::toStringWithJsonValue(
            HXJModel::toDictionaryWithJsonValue(entry).value_or(QVariantMap()).value(QLatin1String(urlKey))));
    return urls;
}

} // namespace

QString TeacherCommentRows::text(const QVariantMap &record, const char *key)
{
    return HXJModel::toStringWithJsonValue(record.value(QLatin1String(key)));
}

QVariantList TeacherCommentRows::replies(const QVariantMap &post)
{
    return HXJModel::toArrayWithJsonValue(post.value(QStringLiteral("topic"))).value_or(QVariantList());
}

// An index outside the list gives an empty map, just like an entry that isn't a record.
QVariantMap TeacherCommentRows::reply(const QVariantMap &post, int index)
{
    const QVariantList all = replies(post);
    if (index < 0 || index >= all.size())
        return {};
    return HXJModel::toDictionaryWithJsonValue(all.at(index)).value_or(QVariantMap());
}

QStringList TeacherCommentRows::thumbnailUrls(const QVariantMap &post)
{
    return teacherCommentRowsUrls(post, "thumbnailURLs", "thumbnailURL");
}

QStringList TeacherCommentRows::pictureUrls(const QVariantMap &post)
{
    return teacherCommentRowsUrls(post, "picurls", "picurl");
}

TeacherCommentRows::PostLayout TeacherCommentRows::postLayout(const QVariantMap &post, int section, qreal screenWidth)
{
    PostLayout l;
    if (section != 0)
        l.topLine = QRectF(0, 0, 320, 2);
    l.avatar = QRectF(10, 10, 40, 40);
    // Starts at x 60 and leaves 10 points free on the right of the screen.
    l.name = QRectF(l.avatar.right() + 10, l.avatar.y(), screenWidth - 70, 24);
    l.date = QRectF(l.name.x(), l.name.bottom(), l.name.width(), l.name.height());

    const QString content = text(post, "content");
    const qreal reviewsY = l.date.bottom() + teacherCommentRowsGap;
    l.reviewsHasText = !content.isEmpty();
    // Empty text gets a zero size but keeps its origin at (60, 63), so a first picture still lands
    // at y 68.
    l.reviews = QRectF(QPointF(teacherCommentRowsLeft, reviewsY),
                       l.reviewsHasText ? ReplyRecord::measure(content) : QSizeF(0, 0));

    const int count = int(thumbnailUrls(post).size());
    l.pictureCount = std::min(count, kShownPictures);
    auto &p = l.pictures;
    const qreal side = teacherCommentRowsSquare;
    if (count == 1)
        p[0] = QRectF(teacherCommentRowsLeft, l.reviews.bottom() + teacherCommentRowsGap, 210, 160);
    if (count >= 2) {
        p[0] = QRectF(teacherCommentRowsLeft, l.reviews.bottom() + teacherCommentRowsGap, side, side);
        p[1] = QRectF(p[0].right() + teacherCommentRowsGap, p[0].y(), side, side);
    }
    if (count >= 3)
        p[2] = QRectF(teacherCommentRowsLeft, p[0].bottom() + teacherCommentRowsGap, side, side);
    if (count >= 4)
        p[3] = QRectF(p[2].right() + teacherCommentRowsGap, p[2].y(), side, side);
    if (count >= 5)
        p[4] = QRectF(teacherCommentRowsLeft, p[2].bottom() + teacherCommentRowsGap, side, side);
    if (count >= 6)
        p[5] = QRectF(p[4].right() + teacherCommentRowsGap, p[4].y(), side, side);

    // What follows hangs under the leftmost picture of the last picture row, or under the text
    // without pictures; five pictures give p[4].
    const QRectF anchor = count == 0 ? l.reviews : count <= 2 ? p[0] : count <= 4 ? p[2] : p[4];
    if (text(post, "videourl").isEmpty()) {
        l.releaseTime = QRectF(anchor.x(), anchor.bottom() + teacherCommentRowsGap, 60, 0);
    } else {
        l.voiceShown = true;
        const bool wide = count >= 3 && count <= 5;
        l.voice = QRectF(anchor.x(), anchor.bottom() + teacherCommentRowsGap, wide ? 60 : 55, 20);
        l.releaseTime = QRectF(l.voice.x(), l.voice.bottom() + teacherCommentRowsGap, wide ? 55 : 60, 0);
    }
    // The release time has no height and serves as a position mark for this line.
    if (!replies(post).isEmpty())
        l.foot = QRectF(l.releaseTime.x() - 4, l.releaseTime.bottom() - 5, 250, 15);
    return l;
}

qreal TeacherCommentRows::postHeight(const QVariantMap &post)
{
    const QString content = text(post, "content");
    const qreal f = content.isEmpty() ? 0 : ReplyRecord::measure(content).height();
    const int count = int(thumbnailUrls(post).size());
    // Rounds down before whole numbers are added, so the result stays whole. A text 40 high with
    // four pictures, no replies and no clip gives 40 + 190 + 105 - 5 = 330, and its last picture
    // ends at 313.
    qreal height = std::floor(f + (count == 0 ? 85 : count == 1 ? 250 : 190));
    if (count > 2)
        height += 105;
    if (count > 4)
        height += 105;
    height += replies(post).isEmpty() ? -5 : 3;
    // The clip's 20 points plus the 5-point gap below it.
    if (!text(post, "videourl").isEmpty())
        height += 25;
    return height;
}

qreal TeacherCommentRows::rowHeight(const QVariantMap &post, int row)
{
    const int count = int(replies(post).size());
    if (row <= 0)
        return postHeight(post);
    // Without replies, row 1 is already the action row. With two, row 2 reads reply 1 and is
    // flagged as the last, and row 3 is the action row.
    if (row > count)
        return kActionRowHeight;
    return ReplyRecord::lineHeight(reply(post, row - 1), ReplyRecord::ReplyList::TeacherComments, row == count);
}
