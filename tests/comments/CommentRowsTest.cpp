#include "support/TestSupport.h"

#include "comments/TeacherCommentRows.h"
#include "platform/ui/TextMeasure.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

// Every character 10 wide and every line 17 high, 25 characters a line in the 250-point box:
// row layouts and heights independent of the installed fonts.
class CommentRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The measure is set through a static call, so it has to be in place before a test asks
        // for a height or a layout.
        platform::TextMeasure::setMeasure([](const QString &text, const QFont &, const QSizeF &box) {
            if (text.isEmpty())
                return QSizeF(0, 0);
            // A box with no width puts the whole text on one line. Empty text has already returned
            // by here, otherwise perLine would be 0 and the division below would be 0 by 0.
            const int perLine = box.width() > 0 ? int(box.width() / 10) : int(text.size());
            // A started line counts as a full one: 30 characters at 25 a line give 2 lines, so 34
            // high.
            const int lines = int(std::ceil(double(text.size()) / perLine));
            return QSizeF(std::min<qsizetype>(text.size(), perLine) * 10.0, lines * 17.0);
        });
    }
    void TearDown() override { platform::TextMeasure::setMeasure({}); }

    static QVariantMap post(const QString &content, int thumbnails, bool voice, int replies)
    {
        QJsonArray pictures;
        for (int i = 0; i < thumbnails; ++i)
            pictures.append(QJsonObject{{QStringLiteral("thumbnailURL"), QStringLiteral("http://x/%1.png").arg(i)}});
        QJsonArray topic;
        for (int i = 0; i < replies; ++i)
            topic.append(QJsonObject{{QStringLiteral("id"), QString::number(i)}});
        // Going through JSON gives the lists and maps the variant types that a parsed server
        // answer would have.
        return QJsonObject{{QStringLiteral("content"), content},
                           {QStringLiteral("thumbnailURLs"), pictures},
                           {QStringLiteral("videourl"), voice ? QStringLiteral("http://x/v.mp3") : QString()},
                           {QStringLiteral("topic"), topic}}
            .toVariantMap();
    }
};

TEST_F(CommentRowsTest, PostRowsPlaceTheirViewsAndAreAsTallAsTheirContent)
{
    const QString text = QStringLiteral("好好学习");   // one line: 17
    const QString long30 = QString(30, QChar(0x597d)); // two lines: 34
    struct Case {
        const char *name;
        QVariantMap post;
        qreal height;
        int shown;
        QList<QRectF> pictures;
        QRectF voice;          // empty: hidden
        QRectF releaseTime;
        QRectF foot;
    };
    const QRectF none;
    // Worked example, six pictures: the text starts at 63 and is 17 high, so the first picture row
    // is at 63 + 17 + 5 = 85. The next rows follow 105 apart at 190 and 295, the clip is at 400
    // and the time at 425. The height is 445, and the foot starts 25 above that end, at 420.
    const Case cases[] = {
        {"text only, no reply, no clip: f + 80", post(text, 0, false, 0), 17 + 80, 0, {}, none,
         QRectF(60, 63 + 17 + 5, 60, 0), none},
        {"two lines with a reply", post(long30, 0, false, 1), 34 + 85 + 3, 0, {}, none, QRectF(60, 102, 60, 0),
         QRectF(56, 97, 250, 15)},
        {"one picture", post(QString(), 1, false, 0), 245, 1, {QRectF(60, 68, 210, 160)}, none, QRectF(60, 233, 60, 0), none},
        {"four pictures and a clip: 60 wide under picture three", post(QString(), 4, true, 0), 190 + 105 - 5 + 25, 4,
         {QRectF(60, 68, 100, 100), QRectF(165, 68, 100, 100), QRectF(60, 173, 100, 100), QRectF(165, 173, 100, 100)},
         QRectF(60, 278, 60, 20), QRectF(60, 303, 55, 0), none},
        {"six pictures and a clip: 55 wide under picture five", post(text, 6, true, 2), 17 + 190 + 210 + 3 + 25, 6,
         {QRectF(60, 85, 100, 100), QRectF(165, 85, 100, 100), QRectF(60, 190, 100, 100), QRectF(165, 190, 100, 100),
          QRectF(60, 295, 100, 100), QRectF(165, 295, 100, 100)},
         QRectF(60, 400, 55, 20), QRectF(60, 425, 60, 0), QRectF(56, 420, 250, 15)},
        {"seven thumbnails show as six", post(text, 7, true, 2), 17 + 190 + 210 + 3 + 25, 6,
         {QRectF(60, 85, 100, 100), QRectF(165, 85, 100, 100), QRectF(60, 190, 100, 100), QRectF(165, 190, 100, 100),
          QRectF(60, 295, 100, 100), QRectF(165, 295, 100, 100)},
         QRectF(60, 400, 55, 20), QRectF(60, 425, 60, 0), QRectF(56, 420, 250, 15)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TeacherCommentRows::postHeight(c.post), c.height);
        const TeacherCommentRows::PostLayout l = TeacherCommentRows::postLayout(c.post, 1, 320);
        EXPECT_EQ(l.topLine, QRectF(0, 0, 320, 2));
        EXPECT_EQ(l.name, QRectF(60, 10, 250, 24));
        EXPECT_EQ(l.date, QRectF(60, 34, 250, 24));
        EXPECT_EQ(l.pictureCount, c.shown);
        // value(i) gives an empty rectangle past the end of the expected list, so the unused
        // picture slots must be empty too.
        for (int i = 0; i < TeacherCommentRows::kShownPictures; ++i)
            EXPECT_EQ(l.pictures.at(i), c.pictures.value(i)) << "picture " << i;
        EXPECT_EQ(l.voiceShown, !c.voice.isNull());
        EXPECT_EQ(l.voice, c.voice);
        EXPECT_EQ(l.releaseTime, c.releaseTime);
        EXPECT_EQ(l.foot, c.foot);
    }
    // The row with index 0 has no line above it, while index 1 in the loop has one.
    EXPECT_EQ(TeacherCommentRows::postLayout(post(text, 0, false, 0), 0, 320).topLine, QRectF());
}

TEST_F(CommentRowsTest, MistypedFieldsAreReadTolerantly)
{
    // The number is measured as the one-line text "42", hence 17 + 80. A string in place of the
    // thumbnail list and a map in place of the reply list both count as empty, which leaves two
    // rows: the post and its action row.
    const QVariantMap odd{{QStringLiteral("content"), 42},
                          {QStringLiteral("thumbnailURLs"), QStringLiteral("none")},
                          {QStringLiteral("topic"), QVariantMap{}},
                          {QStringLiteral("videourl"), QVariant()}};
    EXPECT_EQ(TeacherCommentRows::rowCount(odd), 2);
    EXPECT_EQ(TeacherCommentRows::postHeight(odd), 17 + 80);
    EXPECT_EQ(TeacherCommentRows::rowHeight(odd, 1), TeacherCommentRows::kActionRowHeight);
    EXPECT_TRUE(TeacherCommentRows::thumbnailUrls(odd).isEmpty());
    EXPECT_TRUE(TeacherCommentRows::reply(odd, 0).isEmpty());
}
