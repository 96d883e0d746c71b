#pragma once

// Where the class feed puts the views of a post row and of a reply row, and how high the
// rows are, worked out from the post alone (no cell, no window), so the table asks for
// heights cheaply and tests check frames with fixed text metrics.
//
// Labels are framed by character wrap, row heights by word wrap, both with the 14-point
// system font within 250 x 2000; a row height is measured on the emoji-coded text as
// received, and a reply's height on its line with the full-width "：".

#include <QList>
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
    struct Reply {
        QString first, second, third, content;   // the line's parts; content decoded
        QRectF line, firstLabel, secondLabel, thirdLabel;
        bool voiceShown = false;
        QRectF voice;
        QString voiceTime;
    };

    static Post post(const QVariantMap &post, int section);
    static Reply reply(const QVariantMap &reply);

    static qreal postRowHeight(const QVariantMap &post);
    // `row` counts from 1 for the first reply; the post's last reply ends its list.
    static qreal replyRowHeight(const QVariantMap &reply, int row, int replyCount);
    // The row heights of a post's section, top to bottom.
    static QList<qreal> sectionHeights(const QVariantMap &post);

    // A name of more than 6 UTF-16 units becomes its first 4, ".." and its last 2.
    static QString shortName(const QString &name);
};
