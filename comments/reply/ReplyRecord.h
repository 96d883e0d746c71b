#pragma once

// One reply of a reply thread as the SOAP services send it (a dictionary of texts), and
// the rules by which the thread and the lists under posts show and size it. The lists
// differ only in where a post keeps its replies, the key of the clip's URL and whether
// a line is sized by its stored or its shown text (see ReplyList); all show emoji.
//
//   const ReplyLine line = ReplyRecord::line(reply, ReplyRecord::ReplyList::Album);
//   const qreal height = ReplyRecord::lineHeight(reply, list, isLastReplyOfPost);

#include <QSizeF>
#include <QString>
#include <QVariantMap>

// The texts of one reply line: the three coloured labels and the whole line under them.
struct ReplyLine {
    QString first;   // writer (or, for a comment on the post, the commenter)
    QString second;  // "回复" or empty
    QString third;   // the answered person or empty
    QString tail;    // ":" and the text, or ":" alone for a clip
    QString whole() const { return first + second + third + tail; }
};

class ReplyRecord {
public:
    ReplyRecord() = delete;

    enum class ReplyList {
        TeacherComments,  // "topic", "vieopath", sized as shown
        Album,            // "topic", "vieopath", sized as stored
        Moments,          // "comments", "videopath", sized as stored
    };

    static constexpr qreal kThreadVoiceRowHeight = 68;
    static constexpr qreal kMeasureWidth = 250;
    static constexpr qreal kMeasureHeight = 2000;
    // A clip moves under its line when the whole line is wider than this.
    static constexpr qreal kLineVoiceWrapWidth = 195;
    static constexpr int kShortNameLength = 6;

    // "parenttype" of a comment on the post itself; any other value answers a reply.
    static bool isPostComment(const QVariantMap &reply);
    static QString postRepliesKey(ReplyList list);
    static QString voiceUrlKey(ReplyList list);
    static QString voiceUrl(const QVariantMap &reply, ReplyList list);
    // The clip's length with the seconds mark: 12 -> 12".
    static QString voiceTimeText(const QVariantMap &reply);
    // Names of up to six characters whole, longer ones as first four, "..", last two.
    static QString shortName(const QString &name);
    // The size of a text in the system font 14 within 250 x 2000 points.
    static QSizeF measure(const QString &text);
    // Where what follows `text` begins on a line of the system font 14 (not rounded).
    static qreal advance(const QString &text);

    // --- thread rows
    static QString threadWriter(const QVariantMap &reply);
    // A comment on the post decoded; an answer as "回复%@：%@" with the text decoded too.
    static QString threadText(const QVariantMap &reply);
    static qreal threadRowHeight(const QVariantMap &reply);

    // --- lines under a post
    static ReplyLine line(const QVariantMap &reply, ReplyList list);
    static qreal lineHeight(const QVariantMap &reply, ReplyList list, bool lastOfPost);
};
