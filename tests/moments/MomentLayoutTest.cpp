/*
 * Checks the arithmetic that places a feed post and its replies and sets their row heights, with
 * no server or window involved. Posts and replies are written as JSON, turned into maps and handed
 * to HappyTimeRowLayout or to a TeacherCommentFootCell, and the frames that come back are compared
 * exactly. The expected numbers hold only under the fixed metrics of MomentMetrics.h, which the
 * fixture puts in place around each test. Under them a text is as wide as its longest line in
 * UTF-16 units times 14, and as high as its number of lines times 17.
 */
#include "moments/MomentMetrics.h"

#include "moments/HappyTimeRowLayout.h"
#include "comments/reply/TeacherCommentFootCell.h"
#include "media/voice/CustomVoiceView.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

// Malformed JSON comes out as an empty map, not as an error, which is why both table-driven tests
// first assert that the map is not empty.
QVariantMap momentLayoutPost(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).toVariant().toMap();
}

} // namespace

class MomentLayoutTest : public ::testing::Test {
protected:
    // The measure is a static hook shared by the whole process. Without the reset in TearDown,
    // later tests in the same run would go on measuring with the fake widths.
    void SetUp() override { momenttest::install(); }
    void TearDown() override { momenttest::uninstall(); }
};

TEST_F(MomentLayoutTest, PostRowsByShape)
{
    const QRectF none;
    struct Case {
        const char *name;
        const char *post;
        int section;
        QRectF reviews;
        QString text;
        QList<QRectF> pictures;   // the shown ones; the rest must be zero
        QRectF playMark;          // zero: hidden
        QRectF foot;              // zero: no praise line
        QString praise;
        qreal height;
    };
    // Text starts at y 65 and pictures 5 below its end: one line ends at 82, so the two-picture
    // case starts at 87, while an empty title gives 70. Small pictures are 100 wide and step by
    // 105, two to a row. A line holds 17 units, so the 34 units of the Latin title would fill two
    // lines by character; with words kept whole they need three, 3 x 17 = 51.
    const Case cases[] = {
        {"text only, coded emoji, framed as shown", R"({"title":"今天[f001]"})", 0, {60, 65, 56, 17}, QStringLiteral("今天\U0001F600"), {},
         none, none, {}, 99},
        {"Latin words wrap whole", R"({"title":"abcdefghijklmn abcdefghijklmn abcd","comments":[{"topicid":"T"}]})", 1,
         {60, 65, 196, 51}, QStringLiteral("abcdefghijklmn abcdefghijklmn abcd"), {}, none, {56, 116, 250, 15},
         QStringLiteral(" 0 个人赞!"), 146},
        {"one picture praised", R"({"title":"一二三四五六七八九十一二三四五六七八九十","clickcount":3,"pics":[{"picurl":"p1"}],
            "attachments":[{"atturl":"a1.png"}]})", 1, {60, 65, 238, 34}, QStringLiteral("一二三四五六七八九十一二三四五六七八九十"),
         {{60, 104, 210, 160}}, none, {56, 264, 250, 15}, QStringLiteral(" 3 个人赞!"), 294},
        {"one-picture video", R"({"title":"","pics":[{"picurl":"v"}],"attachments":[{"atturl":"http://h/m.mp4"}]})", 0,
         {60, 65, 0, 0}, {}, {{60, 70, 210, 160}}, {135, 120, 60, 60}, none, {}, 247},
        {"two pictures, video attachment", R"({"title":"ab cd","clickcount":0,"pics":[{"picurl":"1"},{"picurl":"2"}],
            "attachments":[{"atturl":"m.mp4"},{"atturl":"2.png"}]})", 2, {60, 65, 70, 17}, QStringLiteral("ab cd"),
         {{60, 87, 100, 100}, {165, 87, 100, 100}}, none, none, {}, 217},
        {"three pictures with replies", R"({"title":"","clickcount":"0","pics":[{},{},{}],"comments":[{"topicid":"T"}]})", 1,
         {60, 65, 0, 0}, {}, {{60, 70, 100, 100}, {165, 70, 100, 100}, {60, 175, 100, 100}}, none, {56, 275, 250, 15},
         QStringLiteral(" 0 个人赞!"), 305},
        {"five pictures", R"({"title":"","pics":[{},{},{},{},{}]})", 1, {60, 65, 0, 0}, {},
         {{60, 70, 100, 100}, {165, 70, 100, 100}, {60, 175, 100, 100}, {165, 175, 100, 100}, {60, 280, 100, 100}}, none,
         none, {}, 397},
        {"seven pictures show six", R"({"title":"","clickcount":2,"pics":[{},{},{},{},{},{},{}]})", 1, {60, 65, 0, 0}, {},
         {{60, 70, 100, 100}, {165, 70, 100, 100}, {60, 175, 100, 100}, {165, 175, 100, 100}, {60, 280, 100, 100},
          {165, 280, 100, 100}},
         none, {56, 380, 250, 15}, QStringLiteral(" 2 个人赞!"), 410},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap post = momentLayoutPost(c.post);
        ASSERT_FALSE(post.isEmpty());
        const HappyTimeRowLayout::Post layout = HappyTimeRowLayout::post(post, c.section);
        EXPECT_EQ(layout.topLine, c.section == 0 ? none : QRectF(0, 0, 320, 2));
        EXPECT_EQ(layout.reviews, c.reviews);
        EXPECT_EQ(layout.reviewsText, c.text);
        ASSERT_EQ(layout.pictures.size(), 6);
        // QList::value gives a null rectangle past the end of the expected list, so the unused
        // slots are checked as well. A seventh picture has no slot to go to.
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(layout.pictures.at(k), c.pictures.value(k)) << "picture " << k;
        // The mark shows on a single picture with an mp4 attachment and shares its centre, (165,
        // 150) for both rectangles. Two pictures with m.mp4 get none.
        EXPECT_EQ(layout.playMarkShown, !c.playMark.isNull());
        EXPECT_EQ(layout.playMark, c.playMark);
        // Comments or a count above 0 bring the praise line up, so a post with replies but no
        // clickcount reads 0.
        EXPECT_EQ(layout.praiseLineShown, !c.foot.isNull());
        EXPECT_EQ(layout.foot, c.foot);
        if (layout.praiseLineShown) {
            EXPECT_EQ(layout.praiseIcon, QRectF(c.foot.x(), c.foot.bottom(), 15, 15));
            EXPECT_EQ(layout.praiseLabel, QRectF(c.foot.x() + 15, c.foot.bottom(), 250, 15));
            // The time label hangs 5 below the anchor the praise line starts at.
            EXPECT_EQ(layout.releaseTime, QRectF(c.foot.x() + 4, c.foot.y() + 5, 60, 0));
        }
        EXPECT_EQ(layout.praiseText, c.praise);
        // The row ends 17 below the text or pictures, as in 82 + 17 = 99, but 30 below them when
        // the post has comments or carries a clickcount. A count of 0 without comments hides the
        // line and still takes the 30: 187 + 30 = 217.
        EXPECT_EQ(HappyTimeRowLayout::postRowHeight(post), c.height);
    }
}

TEST_F(MomentLayoutTest, ReplyRowsByShape)
{
    const QRectF none;
    struct Case {
        const char *name;
        const char *reply;
        QString line;   // the whole reply line as shown
        QRectF firstLabel, secondLabel, thirdLabel;
        qreal lineHeight;
        QRectF voice;   // zero: hidden
        QString voiceTime;
        qreal middleHeight, lastHeight;
    };
    // Label widths are units times 14. The name of seven units shrinks to its first four, two dots
    // and its last two, 8 x 14 = 112. With parenttype 001 the line opens with followsname and the
    // other two labels are empty, 0 wide and 5 high; the other types shown here put topictname
    // first, answering followsname. A reply with a clip leaves its parentcontent out of the line,
    // as the third case shows.
    const Case cases[] = {
        {"comment on the post, coded emoji",
         R"({"topictname":"李妈妈","followsname":"王老师","parenttype":"001","parentcontent":"好的[f001]","videopath":""})",
         QStringLiteral("王老师:好的\U0001F600"), {60, 0, 42, 22}, {102, 0, 0, 5}, {102, 0, 0, 5}, 22, none, {}, 22, 32},
        {"answer with a wide voice line, a name of 7 shortened and one of 6 kept",
         R"({"topictname":"欧阳小雨的外婆","followsname":"陈一鸣的妈妈","parenttype":"002","parentcontent":"",
            "videopath":"http://h/v.mp3","videotime":8})",
         QStringLiteral("欧阳小雨..外婆回复陈一鸣的妈妈:"), {60, 0, 112, 22}, {172, 0, 28, 22}, {200, 0, 84, 22}, 22,
         {60, 22, 55, 20}, QStringLiteral("8\""), 42, 42},
        {"answer with a narrow voice line",
         R"({"topictname":"张老师","followsname":"李妈妈","parenttype":"x","parentcontent":"听","videopath":"v.mp3","videotime":"5"})",
         QStringLiteral("张老师回复李妈妈:"), {60, 0, 42, 22}, {102, 0, 28, 22}, {130, 0, 42, 22}, 22, {182, 3, 55, 20},
         QStringLiteral("5\""), 22, 32},
        {"long comment over two lines",
         R"({"followsname":"王老师","parenttype":"001","parentcontent":"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"})",
         QStringLiteral("王老师:一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"), {60, 0, 42, 22}, {102, 0, 0, 5},
         {102, 0, 0, 5}, 39, none, {}, 39, 49},
    };
    // One cell serves every case in turn, as a reused table cell would, so the last case also
    // proves that the voice view of the case before it is hidden and its frame cleared.
    TeacherCommentFootCell cell;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap reply = momentLayoutPost(c.reply);
        ASSERT_FALSE(reply.isEmpty());
        cell.showReply(reply, ReplyRecord::ReplyList::Moments, {2, 1});
        EXPECT_EQ(cell.replyLabel()->text(), c.line);
        EXPECT_EQ(cell.replyLabel()->frame().topLeft(), QPointF(60, 0));
        EXPECT_EQ(cell.replyLabel()->frame().height(), c.lineHeight);
        EXPECT_EQ(cell.firstReplyLabel()->frame(), c.firstLabel);
        EXPECT_EQ(cell.secondReplyLabel()->frame(), c.secondLabel);
        EXPECT_EQ(cell.thirdReplyLabel()->frame(), c.thirdLabel);
        EXPECT_EQ(cell.voiceView()->isHidden(), c.voice.isNull());
        EXPECT_EQ(cell.voiceView()->frame(), c.voice);
        if (!c.voice.isNull()) {
            EXPECT_EQ(cell.voiceView()->timeLabel()->text(), c.voiceTime);
            EXPECT_EQ(cell.voiceView()->indexPath(), (platform::IndexPath{2, 1}));
        }
        // Replies count from 1, so row 1 of 2 is a middle one and row 2 the last. The last gets 10
        // more, 22 to 32 or 39 to 49, except where the clip sits on its own line under the text:
        // there it is 22 + 20 = 42 in both places.
        EXPECT_EQ(HappyTimeRowLayout::replyRowHeight(reply, 1, 2), c.middleHeight);
        EXPECT_EQ(HappyTimeRowLayout::replyRowHeight(reply, 2, 2), c.lastHeight);
    }
}

TEST_F(MomentLayoutTest, SectionHeightsRunPostRepliesAction)
{
    const QVariantMap post = momentLayoutPost(R"({"title":"","pics":[{},{},{}],"comments":[
        {"followsname":"王老师","parenttype":"001","parentcontent":"好"},
        {"topictname":"王老师","followsname":"李妈妈","parenttype":"002","parentcontent":"谢谢"}]})");
    // "王老师：好" then "王老师回复李妈妈：谢谢", the last one ending the list.
    EXPECT_EQ(HappyTimeRowLayout::sectionHeights(post), (QList<qreal>{305, 22, 32, 44}));
}
