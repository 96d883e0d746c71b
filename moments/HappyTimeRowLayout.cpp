/*
 * Stacks the parts of a post row from the top down: the text at a fixed offset, the pictures 5
 * below it, and the praise line under the last picture row. Row heights are not read from these
 * frames but added up separately from the text height and a fixed amount per picture count, so a
 * change to one set of numbers needs the matching change in the other. The own-list variants start
 * from the feed's frames and adjust them.
 */
#include "moments/HappyTimeRowLayout.h"

#include "comments/reply/ReplyRecord.h"
#include "moments/HappyMomentRecord.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMeasure.h"
#include "widgets/NSStringEmoji.h"

#include <cmath>

namespace {

// front() needs at least one part; happyTimeRowTextSize passes exactly one, the title.
QString happyTimeRowShownTitle(const QStringList &parts)
{
    return NSStringEmoji::decodeString(parts.front());
}

// The size of a post's text as its row shows it: emoji rather than their codes, wrapped at
// words as the label wraps it. Asked at every layout pass, it is kept by the stored title: a
// title seen before is not decoded again.
QSizeF happyTimeRowTextSize(const QVariantMap &post)
{
    return platform::TextMeasure::shownSize({HappyMomentRecord::title(post)}, happyTimeRowShownTitle,
                                            platform::Font::system(14),
                                            QSizeF(HappyTimeRowLayout::kTextWidth, HappyTimeRowLayout::kTextHeightLimit),
                                            platform::TextMeasure::Wrap::Word);
}

qreal happyTimeRowTextHeight(const QVariantMap &post)
{
    return happyTimeRowTextSize(post).height();
}

} // namespace

HappyTimeRowLayout::Post HappyTimeRowLayout::post(const QVariantMap &post, int section)
{
    Post layout;
    layout.topLine = section == 0 ? QRectF() : QRectF(0, 0, 320, 2);
    layout.reviewsText = NSStringEmoji::decodeString(HappyMomentRecord::title(post));
    // A text 34 high runs from 65 to 99, so the pictures below start at 104.
    layout.reviews = QRectF(QPointF(kNameX, 35 + 25 + 5), happyTimeRowTextSize(post));

    const qsizetype count = HappyMomentRecord::pics(post).size();
    const qreal top = layout.reviews.bottom() + 5;
    layout.pictures = pictureFrames(top, count);
    if (count == 1 && HappyMomentRecord::isVideoPost(post)) {
        layout.playMarkShown = true;
        // Centred in the single 210 x 160 picture: (210 - 60) / 2 = 75 and (160 - 60) / 2 = 50.
        layout.playMark = QRectF(kNameX + 75, top + 50, 60, 60);
    }
    const qint64 clicks = HappyMomentRecord::clickCount(post);
    placePraiseLine(layout, count, clicks != 0 || !HappyMomentRecord::comments(post).isEmpty(), QString::number(clicks));
    return layout;
}

QList<QRectF> HappyTimeRowLayout::pictureFrames(qreal top, qsizetype count)
{
    // Six entries exist whatever the count, so placePraiseLine can index frames 0, 2 and 4 without
    // a size check.
    QList<QRectF> frames(6);
    if (count == 1) {
        frames[0] = QRectF(kNameX, top, 210, 160);
    } else if (count > 1) {
        // Two columns in steps of 105: with top 104, picture k = 3 lands at (165, 209). Pictures
        // after the sixth get no frame.
        for (int k = 0; k < qMin<qsizetype>(count, 6); ++k)
            frames[k] = QRectF(kNameX + 105 * (k % 2), top + 105 * (k / 2), 100, 100);
    }
    return frames;
}

void HappyTimeRowLayout::placePraiseLine(Post &layout, qsizetype pictureCount, bool shown, const QString &countText)
{
    // The praise line hangs under the first picture of the last picture row, else the text.
    const QRectF anchor = pictureCount <= 0 ? layout.reviews
                          : pictureCount <= 2 ? layout.pictures.at(0)
                          : pictureCount <= 4 ? layout.pictures.at(2)
                                              : layout.pictures.at(4);
    // Set even when the praise line is not shown; the frames after the return then stay empty.
    layout.releaseTime = QRectF(anchor.x(), anchor.bottom() + 5, 60, 0);
    layout.praiseLineShown = shown;
    if (!shown)
        return;
    // Three pictures from 104 anchor at frame 2, which ends at 309: the foot starts there at x 56,
    // and the icon and label follow at 324.
    layout.foot = QRectF(anchor.x() - 4, anchor.bottom(), 250, 15);
    layout.praiseIcon = QRectF(layout.foot.x(), layout.foot.bottom(), 15, 15);
    layout.praiseLabel = QRectF(layout.foot.x() + 15, layout.foot.bottom(), 250, 15);
    layout.praiseText = QStringLiteral(" %1 个人赞!").arg(countText);
}

qreal HappyTimeRowLayout::picturesExtent(qsizetype count)
{
    // Each value is the 85 of a row without pictures, a gap of 5 and the block's height: 160 gives
    // 250, 100 gives 190, 205 gives 295 and 310 gives 400.
    if (count == 1)
        return 250;
    if (count == 2)
        return 190;
    if (count == 3 || count == 4)
        return 295;
    return count >= 5 ? 400 : 85;
}

qreal HappyTimeRowLayout::postRowHeight(const QVariantMap &post)
{
    const qreal text = happyTimeRowTextHeight(post);
    // Rounded down before the praise line is counted: a text of 34.4 with one picture gives 284,
    // then 294 with the line or 281 without.
    const qreal height = std::floor(text + picturesExtent(HappyMomentRecord::pics(post).size()));
    const bool praiseLine = !HappyMomentRecord::comments(post).isEmpty() || HappyMomentRecord::hasClickCount(post);
    return praiseLine ? height + 10 : height - 3;
}

QPair<QString, QString> HappyTimeRowLayout::ownDateTexts(const QString &date)
{
    // The large label beside the month is the day of the month ("yyyy-MM-dd": index 8).
    const QString month = date.mid(5, 2);
    // "2024-03-15" gives "15" and "03月"; "2024-03" gives an empty day and "03月".
    return {date.mid(8, 2), month.isEmpty() ? QString() : QStringLiteral("%1月").arg(month)};
}

void HappyTimeRowLayout::placeOwn(Post &layout)
{
    if (!layout.praiseLineShown)
        return;
    // Moves the frames relative to where they are, so a second call on the same layout would lower
    // them by 10 in all.
    for (QRectF *frame : {&layout.foot, &layout.praiseIcon, &layout.praiseLabel})
        frame->translate(0, 5);
}

HappyTimeRowLayout::Post HappyTimeRowLayout::ownPost(const QVariantMap &post, int section)
{
    Post layout = HappyTimeRowLayout::post(post, section);
    // Drops the feed's choice, made by isVideoPost, and decides again from the attachments.
    layout.playMarkShown = false;
    layout.playMark = QRectF();
    const QStringList attachments = HappyMomentRecord::attachmentUrls(post);
    if (HappyMomentRecord::pics(post).size() == 1
        && (attachments.isEmpty() || attachments.first().contains(QLatin1String(".mp4")))) {
        const QRectF picture = layout.pictures.at(0);
        layout.playMarkShown = true;
        layout.playMark = QRectF(picture.x() + 75, picture.y() + 50, 60, 60);
    }
    placeOwn(layout);
    return layout;
}

qreal HappyTimeRowLayout::ownPicturesExtent(qsizetype count)
{
    // From three pictures on, these values exceed 90 + 5 + block height: 302 against 300, and 409
    // against 405.
    if (count == 1)
        return 255;
    if (count == 2)
        return 195;
    if (count == 3 || count == 4)
        return 302;
    return count >= 5 ? 409 : 90;
}

qreal HappyTimeRowLayout::ownPostRowHeight(const QVariantMap &post)
{
    const qreal text = happyTimeRowTextHeight(post);
    const bool praiseLine = !HappyMomentRecord::comments(post).isEmpty() || HappyMomentRecord::hasClickCount(post);
    // Not rounded down, unlike postRowHeight.
    return text + ownPicturesExtent(HappyMomentRecord::pics(post).size()) + (praiseLine ? 10 : -3);
}

qreal HappyTimeRowLayout::replyRowHeight(const QVariantMap &reply, int row, int replyCount)
{
    return ReplyRecord::lineHeight(reply, ReplyRecord::ReplyList::Moments, row == replyCount);
}

QList<qreal> HappyTimeRowLayout::sectionHeights(const QVariantMap &post)
{
    // Two replies give four heights: the post, replies 1 and 2, and the action row. Replies are
    // passed as i + 1 so that the last one equals the count and is measured as the end of the
    // list.
    QList<qreal> heights{postRowHeight(post)};
    const QVariantList comments = HappyMomentRecord::comments(post);
    for (int i = 0; i < comments.size(); ++i)
        heights.append(replyRowHeight(comments.at(i).toMap(), i + 1, int(comments.size())));
    heights.append(kActionRowHeight);
    return heights;
}
