#pragma once

// Where everything of a comment post's rows goes, and how tall the rows are, worked out
// from the post alone so that the list, its tests and its benchmark share one answer.
// A section shows one post: row 0 the post (head cell), rows 1 to n its n replies, row
// n + 1 the action row. Frames are in points of the row; W is the screen width. The reply
// lines are ReplyRecord's, as in every list of posts.

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <array>

class TeacherCommentRows {
public:
    TeacherCommentRows() = delete;

    static constexpr int kShownPictures = 6;
    static constexpr qreal kActionRowHeight = 44;

    struct PostLayout {
        QRectF topLine;
        QRectF avatar;
        QRectF name;
        QRectF date;
        QRectF reviews;
        bool reviewsHasText = false;
        int pictureCount = 0;   // the thumbnails shown, at most six
        std::array<QRectF, kShownPictures> pictures{};
        bool voiceShown = false;
        QRectF voice;
        QRectF releaseTime;
        QRectF foot;
    };

    // --- the fields read from a post and a reply, whatever the server put there
    static QString text(const QVariantMap &record, const char *key);
    static QVariantList replies(const QVariantMap &post);
    static QVariantMap reply(const QVariantMap &post, int index);
    // The thumbnail URLs and the full-picture URLs, in order (may differ in count).
    static QStringList thumbnailUrls(const QVariantMap &post);
    static QStringList pictureUrls(const QVariantMap &post);

    static PostLayout postLayout(const QVariantMap &post, int section, qreal screenWidth);

    static int rowCount(const QVariantMap &post) { return int(replies(post).size()) + 2; }
    static qreal postHeight(const QVariantMap &post);
    // Any row of the section; a reply row is as tall as its line (ReplyRecord).
    static qreal rowHeight(const QVariantMap &post, int row);
};
