#include "album/BabyPhotoRowLayout.h"

#include "comments/TeacherCommentRows.h"
#include "comments/reply/ReplyRecord.h"
#include "core/foundation/HXJModel.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMeasure.h"
#include "widgets/NSStringEmoji.h"

#include <cmath>

namespace {

QSizeF babyPhotoRowMeasure(const QString &text, int fontSize, platform::TextMeasure::Wrap wrap)
{
    return platform::TextMeasure::size(text, platform::Font::system(fontSize),
                                       QSizeF(HappyTimeRowLayout::kTextWidth, HappyTimeRowLayout::kTextHeightLimit), wrap);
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
    const QString title = TeacherCommentRows::text(post, "title");
    const QSizeF textSize = babyPhotoRowMeasure(title, 14, platform::TextMeasure::Wrap::Character);
    layout.reviews = QRectF(HappyTimeRowLayout::kNameX, kTextTop, textSize.width(), textSize.height());
    layout.reviewsText = NSStringEmoji::decodeString(title);
    const qsizetype count = TeacherCommentRows::thumbnailUrls(post).size();
    layout.pictures = HappyTimeRowLayout::pictureFrames(layout.reviews.bottom() + 5, count);
    const QString clicks = clickCountText(post);
    HappyTimeRowLayout::placePraiseLine(layout, count, !replies(post).isEmpty() || clicks != QLatin1String("0"), clicks);
    return layout;
}

qreal BabyPhotoRowLayout::postRowHeight(const QVariantMap &post)
{
    // An empty "title" has no height of its own; any other title counts, whatever "content"
    // holds, so the text never runs over the pictures.
    const QString title = TeacherCommentRows::text(post, "title");
    const qreal text = title.isEmpty() ? 0 : babyPhotoRowMeasure(title, 15, platform::TextMeasure::Wrap::Word).height();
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
    const qreal text = babyPhotoRowMeasure(TeacherCommentRows::text(post, "title"), 15, platform::TextMeasure::Wrap::Word).height();
    const bool praiseLine = !replies(post).isEmpty() || clickCountText(post) != QLatin1String("0");
    return text + HappyTimeRowLayout::ownPicturesExtent(TeacherCommentRows::thumbnailUrls(post).size()) + (praiseLine ? 10 : -3);
}

qreal BabyPhotoRowLayout::ownRowHeight(const QVariantMap &post, int row)
{
    return row <= 0 ? ownPostRowHeight(post) : rowHeight(post, row);
}
