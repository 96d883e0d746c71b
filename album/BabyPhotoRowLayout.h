#pragma once

// Where the album feed puts the views of a post row and how high a post's rows are, from
// the post alone (no cell, no window). The post row follows the class moments feed's
// geometry with the album's keys: "title" (text), "thumbnailURLs" (pictures), "ClickCount"
// (praise line, hidden for "0" without replies) and "topic" (replies, ReplyRecord's album
// lines). The text label and the row's height are sized by the text as the label shows it:
// emoji decoded, in its own 14-point font, wrapped at words.
//
//   const BabyPhotoRowLayout::Post layout = BabyPhotoRowLayout::post(post, section);
//   const qreal height = BabyPhotoRowLayout::rowHeight(post, row);

#include "moments/HappyTimeRowLayout.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class BabyPhotoRowLayout {
public:
    BabyPhotoRowLayout() = delete;

    using Post = HappyTimeRowLayout::Post;
    static constexpr qreal kActionRowHeight = HappyTimeRowLayout::kActionRowHeight;
    // The text's top: under the head cell's date line.
    static constexpr qreal kTextTop = 63;

    static QVariantList replies(const QVariantMap &post);
    // "IsClick" "0": the user has praised the post; any other value counts as not praised.
    static bool isPraised(const QVariantMap &post);
    static QString clickCountText(const QVariantMap &post);

    static Post post(const QVariantMap &post, int section);
    static qreal postRowHeight(const QVariantMap &post);
    // Row 0 the post, 1 to n the replies, n + 1 the action row.
    static qreal rowHeight(const QVariantMap &post, int row);

    // My album: the post row with its date labels' places and taller picture blocks
    // (HappyTimeRowLayout's own lists); the title is measured whatever "content" holds.
    static Post ownPost(const QVariantMap &post, int section);
    static qreal ownPostRowHeight(const QVariantMap &post);
    static qreal ownRowHeight(const QVariantMap &post, int row);
};
