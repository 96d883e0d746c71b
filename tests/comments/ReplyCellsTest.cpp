/*
 * Checks how one reply record turns into rows: the thread's cell, and the shorter "name, 回复, name"
 * lines that lists show under a post. A case table feeds records to a single reused cell, then
 * compares labels, frames and the row height that ReplyRecord computes on its own, so a cell and
 * its height can't drift apart. ReplyCellsTest swaps in the fixed character measure, which makes
 * each expected size plain arithmetic. ReplyLineNamesTest leaves the real fonts in, because it is
 * about where an actual layout breaks a line.
 */
#include "ReplyFixtures.h"

#include "support/ShownText.h"
#include "support/WindowTest.h"
#include "support/StillTap.h"

#include "comments/reply/ReplyRecord.h"
#include "comments/reply/ReplyTableCell.h"
#include "comments/reply/TeacherCommentFootCell.h"
#include "media/voice/CustomVoiceView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TouchSimulator.h"

#include <QVariantMap>

using ReplyList = ReplyRecord::ReplyList;

namespace {

// Passed as the clip, it makes a record a voice reply. The tests look at layout and at the tap
// callback, not at the sound.
const QString kClip = QStringLiteral("http://127.0.0.1:1/voice/reply/thanks.mp3");

// Builds a record with string values, as the reply views read them. The clip goes in under both
// "vieopath" and "videopath", so one record serves the lists whichever of the two keys they read;
// an empty clip makes a text reply.
QVariantMap replyRecord(const QString &writer, const QString &answered, const QString &text, const QString &type,
                        const QString &clip = {}, const QString &seconds = QStringLiteral("0"))
{
    return {{"topicid", "1"},          {"topictname", writer}, {"followsname", answered}, {"parentcontent", text},
            {"parenttype", type},      {"vieopath", clip},      {"videopath", clip},       {"videotime", seconds},
            {"parentdate", "2015-03-09 14:07"}};
}


} // namespace

// The measure is a member, so it is installed before a test body runs and taken out again when the
// fixture is destroyed, even after a failed ASSERT.
class ReplyCellsTest : public testsupport::WindowTest {
protected:
    replytest::ScopedReplyMeasure measure;
};

// Under the measure a 250-point line holds 17 characters (250 / 14, rounded down), so 30
// characters make two lines, 36 points. A text row is the text height plus 50; a voice row is 68
// whatever its text measures.
TEST_F(ReplyCellsTest, ThreadRowsShowWriterTextAndClipAndAreSizedByTheShownText)
{
    const QString thirty = QString(30, QChar(0x597D));  // two lines of the measure
    // Each code is 6 characters, and the emoji that replaces it is a surrogate pair, 2 in a
    // QString: 1 + 5 * 6 stored against 1 + 5 * 2 shown. Sizing by the stored text would give two
    // lines instead of one.
    const QString coded = QStringLiteral("赞") + QStringLiteral("[f001]").repeated(5);  // 31 stored, 11 shown
    const struct {
        const char *what;
        QVariantMap reply;
        QString writer;
        QString text;
        qreal height;
        bool clip;
    } cases[] = {
        {"comment on the post, two lines", replyRecord("李妈妈", "李妈妈", thirty, "001"), "李妈妈", thirty, 36 + 50, false},
        {"codes shown decoded and sized so", replyRecord("李妈妈", "", coded, "001"), "李妈妈",
         QStringLiteral("赞😀😀😀😀😀"), 18 + 50, false},
        {"answer reads 回复 and the name, codes shown decoded", replyRecord("王老师", "李妈妈", "好的[f001]", "002"), "王老师",
         QStringLiteral("回复李妈妈：好的😀"), 18 + 50, false},
        // 37 characters stored (three lines of the measure), 17 shown (one).
        {"answer shown decoded and sized so", replyRecord("王老师", "李妈妈", coded, "002"), "王老师",
         QStringLiteral("回复李妈妈：赞😀😀😀😀😀"), 18 + 50, false},
        {"no writer name: the answered name", replyRecord("", "陈晨", "谢谢", "001"), "陈晨", "谢谢", 18 + 50, false},
        {"voice with a long text is still 68", replyRecord("陈晨", "王老师", thirty, "001", kClip, "5"), "陈晨", thirty, 68, true},
    };
    ReplyTableCell cell;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        cell.showReply(c.reply, platform::IndexPath{0, 3}, 320);
        EXPECT_EQ(cell.userNameLabel()->text(), c.writer);
        EXPECT_EQ(cell.replyLabel()->text(), c.text);
        EXPECT_EQ(ReplyRecord::threadRowHeight(c.reply), c.height);
        // Measured from the expected shown text, not from the record, so a label sized by its
        // undecoded codes fails here.
        const QSizeF size = replytest::measureByCharacters(c.text, {}, QSizeF(250, 2000));
        EXPECT_EQ(cell.replyLabel()->frame(), QRectF(60, 40, size.width(), size.height()));
        EXPECT_EQ(cell.voiceView()->isHidden(), !c.clip);
        if (c.clip) {
            // The clip starts where the text's width ends. For the 30 characters that is 60 + 17 *
            // 14 = 298.
            EXPECT_EQ(cell.voiceView()->frame(), QRectF(60 + size.width(), 40, 50, 18));
            EXPECT_EQ(cell.voiceView()->timeLabel()->text(), QStringLiteral("5\""));
            // The separator takes the last point of the 68-point row.
            EXPECT_EQ(cell.topLineView()->frame(), QRectF(0, 67, 320, 1));
        } else {
            EXPECT_EQ(cell.voiceView()->frame(), QRectF());
            // Again the row's last point: with one line of text 40 + 18 + 9 = 67, in a row of 18 +
            // 50 = 68.
            EXPECT_EQ(cell.topLineView()->frame(), QRectF(0, 40 + size.height() + 9, 320, 1));
        }
    }
    EXPECT_EQ(cell.releaseDateLabel()->text(), QStringLiteral("2015-03-09 14:07"));
    EXPECT_EQ(cell.voiceView()->indexPath(), (platform::IndexPath{0, 3}));
}

// A line is its text height plus 5, or plus 15 when it is the last of its post. A voice line drops
// the reply's text and keeps the names and colon. Names over six characters become the first four,
// two dots and the last two: 司马乐乐的爸爸 turns into 司马乐乐..爸爸. Shortening counts towards the size: 6 +
// 2 + 8 + 1 + 1 = 18 characters, one more than a line holds, so that row has two lines.
TEST_F(ReplyCellsTest, ListLinesColourNamesShortenLongOnesPlaceTheClipAndSizeTheRow)
{
    const QString coded = QStringLiteral("好") + QStringLiteral("[f001]").repeated(5);
    const struct {
        const char *what;
        QVariantMap reply;
        ReplyList list;
        bool last;
        QStringList labels;  // first, second, third, whole line
        qreal height;
        QRectF clip;         // empty: no clip shown
    } cases[] = {
        {"comment on the post: only the commenter", replyRecord("李妈妈", "李妈妈", "谢谢老师", "001"), ReplyList::TeacherComments,
         false, {"李妈妈", "", "", "李妈妈:谢谢老师"}, 18 + 5, {}},
        {"answer, last of the post", replyRecord("王老师", "李妈妈", "好的", "002"), ReplyList::TeacherComments, true,
         {"王老师", "回复", "李妈妈", "王老师回复李妈妈:好的"}, 18 + 15, {}},
        {"six characters whole, seven shortened", replyRecord("欧阳晓晓妈妈", "司马乐乐的爸爸", "嗯", "002"), ReplyList::Album,
         false, {"欧阳晓晓妈妈", "回复", "司马乐乐..爸爸", "欧阳晓晓妈妈回复司马乐乐..爸爸:嗯"}, 36 + 5, {}},
        {"short voice line: clip after the names", replyRecord("王老师", "李妈妈", "好的", "002", kClip, "12"),
         ReplyList::TeacherComments, false, {"王老师", "回复", "李妈妈", "王老师回复李妈妈:"}, 18 + 5,
         QRectF(60 + 42 + 28 + 42 + 10, 3, 55, 20)},
        {"wide voice line: clip under it, row 25 taller", replyRecord("李小宝家的大姑姑", "欧阳晓晓的妈妈", "好好好好好好好好", "002", kClip, "12"),
         ReplyList::TeacherComments, true, {"李小宝家..姑姑", "回复", "欧阳晓晓..妈妈", "李小宝家..姑姑回复欧阳晓晓..妈妈:"}, 36 + 25,
         QRectF(60, 36 + 5, 55, 20)},
        // Five codes: 33 characters stored (two lines of the measure), 13 shown (one).
        {"teacher comments show emoji and size the line as shown", replyRecord("陈晨", "陈晨", coded, "001"),
         ReplyList::TeacherComments, false, {"陈晨", "", "", QStringLiteral("陈晨:好😀😀😀😀😀")}, 18 + 5, {}},
        {"teacher comment answers show emoji too", replyRecord("王老师", "陈晨", coded, "002"), ReplyList::TeacherComments,
         true, {"王老师", "回复", "陈晨", QStringLiteral("王老师回复陈晨:好😀😀😀😀😀")}, 36 + 15, {}},
        {"album decodes and sizes the line as shown", replyRecord("陈晨", "陈晨", coded, "001"), ReplyList::Album, false,
         {"陈晨", "", "", QStringLiteral("陈晨:好😀😀😀😀😀")}, 18 + 5, {}},
        {"moments decode and read videopath", replyRecord("陈晨", "陈晨", "好[f001]", "001"), ReplyList::Moments, false,
         {"陈晨", "", "", QStringLiteral("陈晨:好😀")}, 18 + 5, {}},
    };
    // One cell serves all cases, and text rows follow the voice rows, so a clip frame or a third
    // name left from the row before shows up as a failure.
    TeacherCommentFootCell cell;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        cell.showReply(c.reply, c.list, platform::IndexPath{2, 1});
        EXPECT_EQ((QStringList{cell.firstReplyLabel()->text(), cell.secondReplyLabel()->text(), cell.thirdReplyLabel()->text(),
                               cell.replyLabel()->text()}),
                  c.labels);
        // The height comes from the record alone, without the cell. In the wide voice case it is
        // 36 + 25 = 61, exactly the clip's bottom edge, 41 + 20.
        EXPECT_EQ(ReplyRecord::lineHeight(c.reply, c.list, c.last), c.height);
        const qreal w1 = cell.firstReplyLabel()->frame().width();
        // Holds for a plain comment too, where the second label is empty but still placed after
        // the first name.
        EXPECT_EQ(cell.secondReplyLabel()->frame().x(), 60 + w1);
        EXPECT_EQ(cell.replyLabel()->frame().width(), 250);
        // An empty rectangle in the table means a hidden clip whose frame has been reset, not
        // merely a hidden one.
        EXPECT_EQ(cell.voiceView()->isHidden(), c.clip.isEmpty());
        EXPECT_EQ(cell.voiceView()->frame(), c.clip);
        if (!c.clip.isEmpty()) {
            EXPECT_EQ(cell.voiceView()->timeLabel()->text(), QStringLiteral("12\""));
        }
    }
}

// A reused row keeps one recogniser: one tap, one playback request, for the row it shows now.
TEST_F(ReplyCellsTest, AReusedRowStartsOnePlaybackPerTapForItsCurrentRow)
{
    QList<platform::IndexPath> taps;
    auto *cell = new TeacherCommentFootCell([&](const platform::IndexPath &p) { taps << p; });
    cell->setFrame(QRectF(0, 0, 320, 60));
    window->addSubview(cell);
    // Five records pass through the same cell, as scrolling would reuse it. A recogniser added by
    // each call would report five taps below, and a path kept from the first call would report row
    // 0.
    for (int row = 0; row < 5; ++row)
        cell->showReply(replyRecord("王老师", "李妈妈", "好的", "002", kClip, "3"), ReplyList::Album, platform::IndexPath{0, row});
    testsupport::spin();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cell->voiceView(); }));
    EXPECT_EQ(taps, (QList<platform::IndexPath>{platform::IndexPath{0, 4}}));
}

// A reply line's names as the installed fonts lay the whole line out: where the grey line
// breaks inside a name or right after one, each name is still drawn once, on its grey copy,
// its part on the next line included; a row shown again for a reply that does not break
// keeps no part of the last one.
class ReplyLineNamesTest : public testsupport::WindowTest {};

TEST_F(ReplyLineNamesTest, EachNameIsDrawnOnceWhereTheGreyLineBreaksIt)
{
    // Without a space there is no word boundary to break at inside the text, which pushes the
    // break up into the names in front of it.
    const QString word = QStringLiteral("LongWordTest_abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_end");
    const QString faces = QStringLiteral("😀😁😂😃😄😅");
    const struct {
        const char *what;
        QVariantMap reply;
        ReplyList list;
    } cases[] = {
        {"a comment of one long word: the line breaks inside the writer", replyRecord("李静", "李静", word, "001"),
         ReplyList::TeacherComments},
        {"an answer of one long word: inside the answered name", replyRecord("王老师", "李静", word, "002"), ReplyList::Album},
        {"right after 回复: the answered name starts the next line", replyRecord("Tom", "Amy", word, "002"), ReplyList::Moments},
        {"a shortened answered name runs on to the next line",
         replyRecord("欧阳晓晓妈妈", "司马乐乐的爸爸", word, "002"), ReplyList::Moments},
        {"names of emoji", replyRecord(faces, faces, QStringLiteral("好") + word, "002"), ReplyList::Album},
        {"a short line: no break", replyRecord("王老师", "李妈妈", QStringLiteral("好的"), "002"), ReplyList::TeacherComments},
    };
    auto *cell = new TeacherCommentFootCell;
    window->addSubview(cell);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        cell->showReply(c.reply, c.list, platform::IndexPath{0, 1});
        // The height is asked for as the last line of a post, and set after showReply, so the
        // checks below see the names after the cell has taken its final frame.
        cell->setFrame(QRectF(0, 0, 320, ReplyRecord::lineHeight(c.reply, c.list, true)));
        const ReplyLine line = ReplyRecord::line(c.reply, c.list);
        // Adds the label's actual lines to a failure message, since the break positions depend on
        // the installed fonts.
        SCOPED_TRACE(cell->replyLabel()->lineTexts().join(QStringLiteral(" | ")).toStdString());
        EXPECT_TRUE(testsupport::showsAllOfItsText(cell->replyLabel()));
        // The expected names come from ReplyRecord::line, so shortened names are compared in the
        // form the line shows them.
        EXPECT_TRUE(testsupport::drawsNamesOnce(cell->replyLabel(), cell->nameLabels(), line.first + line.second + line.third));
        testsupport::expectNamesOverTheirGreyCopies(cell, cell->replyLabel(), cell->nameLabels());
    }
    platform::Screenshot::saveIfRequested(platform::Screenshot::grab(cell, 2), QStringLiteral("reply-line-names"));
}
