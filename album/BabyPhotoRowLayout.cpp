#include "album/BabyPhotoRowLayout.h"

#include "comments/TeacherCommentRows.h"
#include "comments/reply/ReplyRecord.h"
#include "core/foundation/HXJModel.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMeasure.h"
#include "widgets/NSStringEmoji.h"

#include <cmath>

namespace {

// The post's text as the row shows it: emoji rather than their codes.
QString babyPhotoRowText(const QVariantMap &post)
{
    return NSStringEmoji::decodeString(TeacherCommentRows::text(post, "title"));
}

// Its size as the label lays it out: its own 14-point font, wrapped at words.
QSizeF babyPhotoRowMeasure(const QString &shown)
{
    return platform::TextMeasure::size(shown, platform::Font::system(14),
                                       QSizeF(HappyTimeRowLayout::kTextWidth, HappyTimeRowLayout::kTextHeightLimit),
                                       platform::TextMeasure::Wrap::Word);
}

} // namespace

QVariantList BabyPhotoRowLayout::replies(const QVariantMap &post)
{
    return TeacherCommentRows::replies(post);
}

bool BabyPhotoRowLayout::isPraised(const QVariantMap &post)
{
    return TeacherCommentRows::text(post, "IsClick") == QLatin1String("0");
}

QString BabyPhotoRowLayout::clickCountText(const QVariantMap &post)
{
    return TeacherCommentRows::text(post, "ClickCount");
}

BabyPhotoRowLayout::Post BabyPhotoRowLayout::post(const QVariantMap &post, int section)
{
    Post layout;
    layout.topLine = section == 0 ? QRectF() : QRectF(0, 0, 320, 2);
    layout.reviewsText = babyPhotoRowText(post);
    layout.reviews = QRectF(QPointF(HappyTimeRowLayout::kNameX, kTextTop), babyPhotoRowMeasure(layout.reviewsText));
    const qsizetype count = TeacherCommentRows::thumbnailUrls(post).size();
    layout.pictures = HappyTimeRowLayout::pictureFrames(layout.reviews.bottom() + 5, count);
    const QString clicks = clickCountText(post);
    HappyTimeRowLayout::placePraiseLine(layout, count, !replies(post).isEmpty() || clicks != QLatin1String("0"), clicks);
    return layout;
}

qreal BabyPhotoRowLayout::postRowHeight(const QVariantMap &post)
{
    // Any title counts, whatever "content" holds, so the text never runs over the pictures;
    // it counts in the label's own font: lines of the 15-point font are taller and hold less,
    // a blank band under a long text.
    const qreal text = babyPhotoRowMeasure(babyPhotoRowText(post)).height();
    const qreal height = std::floor(text + HappyTimeRowLayout::picturesExtent(TeacherCommentRows::thumbnailUrls(post).size()));
    const bool praiseLine = !replies(post).isEmpty() || clickCountText(post) != QLatin1String("0");
    return praiseLine ? height + 10 : height - 3;
}

qreal BabyPhotoRowLayout::rowHeight(const QVariantMap &post, int row)
{
    const QVariantList all = replies(post);
    if (row <= 0)
        return postRowHeight(post);
    if (row > all.size())
        return kActionRowHeight;
    return ReplyRecord::lineHeight(all.at(row - 1).toMap(), ReplyRecord::ReplyList::Album, row == all.size());
}

BabyPhotoRowLayout::Post BabyPhotoRowLayout::ownPost(const QVariantMap &post, int section)
{
    Post layout = BabyPhotoRowLayout::post(post, section);
    HappyTimeRowLayout::placeOwn(layout);
    return layout;
}

qreal BabyPhotoRowLayout::ownPostRowHeight(const QVariantMap &post)
{
    const qreal text = babyPhotoRowMeasure(babyPhotoRowText(post)).height();
    const bool praiseLine = !replies(post).isEmpty() || clickCountText(post) != QLatin1String("0");
    return text + HappyTimeRowLayout::ownPicturesExtent(TeacherCommentRows::thumbnailUrls(post).size()) + (praiseLine ? 10 : -3);
}

qreal BabyPhotoRowLayout::ownRowHeight(const QVariantMap &post, int row)
{
    return row <= 0 ? ownPostRowHeight(post) : rowHeight(post, row);
}
