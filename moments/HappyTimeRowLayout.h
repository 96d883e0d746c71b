#pragma once

// Where the class feed puts the views of a post row, and how high a post's rows are, worked
// out from the post alone (no cell, no window), so the table asks for heights cheaply and
// tests check frames with fixed text metrics. Reply rows follow ReplyRecord's rules for the
// moment lists.
//
// The text label and the row are sized by the text as the label shows and wraps it: emoji
// decoded, wrapped at words, in the 14-point system font within 250 x 2000.
//
// The user's own lists (my moments, my album) lay the same cells out a little differently:
// no avatar, a two-label date with the time after it, the praise line 5 under its anchor,
// and taller picture blocks (ownPost, ownPicturesExtent).

#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QVariantMap>

class HappyTimeRowLayout {
public:
    static constexpr qreal kNameX = 60;
    static constexpr qreal kTextWidth = 250;
    static constexpr qreal kTextHeightLimit = 2000;
    static constexpr qreal kActionRowHeight = 44;

    struct Post {
        QRectF topLine;                 // zero for the first post
        QRectF reviews;                 // the text
        QString reviewsText;            // decoded
        QList<QRectF> pictures;         // six frames, zero for the ones not shown
        bool playMarkShown = false;
        QRectF playMark;
        QRectF releaseTime;
        bool praiseLineShown = false;
        QRectF foot, praiseIcon, praiseLabel;
        QString praiseText;
    };
    static Post post(const QVariantMap &post, int section);
    // The six picture frames for `count` pictures from `top` (empty frames for the unused).
    static QList<QRectF> pictureFrames(qreal top, qsizetype count);
    // The invisible time mark and, when shown, the praise line with " <count> 个人赞!".
    static void placePraiseLine(Post &layout, qsizetype pictureCount, bool shown, const QString &countText);
    // What the pictures add to a post row's height (85 without any).
    static qreal picturesExtent(qsizetype count);

    static qreal postRowHeight(const QVariantMap &post);

    // --- the user's own lists
    // Right of the second date label, on its line (OwnPostDate places it).
    static constexpr QRectF kOwnTimeFrame{92, 28, 100, 30};
    // The date labels of "yyyy-MM-dd...": the day (the 2 characters from index 8), and the
    // month (those from index 5) followed by "月". A shorter text gives what it has
    // (nothing, no lone "月").
    static QPair<QString, QString> ownDateTexts(const QString &date);
    // The feed's layout with the own lists' praise line, 5 lower.
    static void placeOwn(Post &layout);
    // A moment of my moments; the play mark shows on a one-picture post unless its first
    // attachment is there and is no ".mp4".
    static Post ownPost(const QVariantMap &post, int section);
    // The picture block of an own list's post row (90 without any).
    static qreal ownPicturesExtent(qsizetype count);
    static qreal ownPostRowHeight(const QVariantMap &post);
    // `row` counts from 1 for the first reply; the post's last reply ends its list.
    static qreal replyRowHeight(const QVariantMap &reply, int row, int replyCount);
    // The row heights of a post's section, top to bottom.
    static QList<qreal> sectionHeights(const QVariantMap &post);
};
