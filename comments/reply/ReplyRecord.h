#pragma once

// One reply of a reply thread as the SOAP services send it (a dictionary of texts), and
// the rules by which the thread and the lists under posts show and size it. The lists
// differ only in where a post keeps its replies and the key of the clip's URL (see
// ReplyList); all show emoji, and every row is sized by the text it shows.
//
//   const ReplyLine line = ReplyRecord::line(reply, ReplyRecord::ReplyList::Album);
//   const qreal height = ReplyRecord::lineHeight(reply, list, isLastReplyOfPost);

#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The texts of one reply line: the three coloured labels and the whole line under them.
struct ReplyLine {
    QString first;   // writer (or, for a comment on the post, the commenter)
    QString second;  // "回复" or empty
    QString third;   // the answered person or empty
    QString tail;    // ":" and the text, or ":" alone for a clip
    QString whole() const { return first + second + third + tail; }
};

// A part of a reply line's names as the whole line lays it out: `name` 0 is the first
// label's (writer or commenter), 1 "回复", 2 the answered person; `frame` is where the part
// stands from the line's top left, framed as the Part's labels are (5 taller than its text).
struct ReplyNamePiece {
    int name = 0;
    QString text;
    QRectF frame;
};

class ReplyRecord {
public:
    ReplyRecord() = delete;

    enum class ReplyList {
        TeacherComments,  // "topic", "vieopath"
        Album,            // "topic", "vieopath"
        Moments,          // "comments", "videopath"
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
    // Where the names of `line` stand when the whole line shows as `lines` (its label's lines):
    // one piece for each line a name lies on, in order, so that a name the line wraps inside
    // goes on where the line goes on; an empty name is an empty piece where it would begin.
    static QList<ReplyNamePiece> namePieces(const ReplyLine &line, const QStringList &lines);
    // The same for a line set in `font`, each part framed `padding` taller than its text.
    static QList<ReplyNamePiece> namePieces(const ReplyLine &line, const QStringList &lines, const QFont &font,
                                            qreal padding);
};
