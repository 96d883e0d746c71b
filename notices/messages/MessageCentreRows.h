#pragma once

// What the message centre's rows say, worked out from the home-page reply alone: the
// attendance counts, the first circular, the week's dishes and the latest teacher comment
// with its latest reply as one coloured line. Odd or short values are shown as they came;
// nothing here fails on them.

#include "comments/reply/ReplyRecord.h"

#include <QRectF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class MessageCentreRows {
public:
    MessageCentreRows() = delete;

    // The attendance line: "总共%ld人 实到%ld人 未到%ld人".
    static QString attendanceText(const QVariant &present, const QVariant &absent);
    // A circular's date from its sixth character on ("yyyy-MM-dd" shows as "MM-dd").
    static QString circularTime(const QString &date);
    static QString circularText(const QVariantMap &circular);
    // The cookbook's date up to and including its first "日".
    static QString cookbookTime(const QString &date);
    // A comment's date as "%@月%@日" of its second and third "-" parts.
    static QString commentTime(const QString &date);

    // Characters of a reply's text shown before "...".
    static constexpr int kReplyTextLength = 12;

    // The latest reply's line, as the lists under a post make theirs: the coloured names,
    // "回复" and the tail (the text with its emoji decoded, cut after 12 characters as a reader
    // counts them and "..." when more follows, or ":" alone for a voice reply); and the clip's.
    struct ReplyLine : ::ReplyLine {
        bool voice = false;
        QString voiceTime;
    };
    static ReplyLine replyLine(const QVariantMap &reply);

    // The placeholder circular of an empty list.
    static QVariantMap placeholderCircular();
    // The circulars padded with placeholders up to `count`.
    static QVariantList paddedCirculars(const QVariantList &circulars, int count);
};
