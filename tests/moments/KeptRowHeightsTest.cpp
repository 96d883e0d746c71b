#include "moments/MomentMetrics.h"

#include "comments/reply/ReplyRecord.h"
#include "moments/HappyTimeRowLayout.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMeasure.h"

#include <gtest/gtest.h>

#include <QVariantMap>

#include <functional>
#include <string_view>

using ReplyList = ReplyRecord::ReplyList;

namespace {

// Eleven ideographs and an emoji code: in the 250 points of a line, a post comment ("李妈妈:"
// and the text under a post, the text alone in the thread) takes one line, an answer
// ("王老师回复李妈妈:" and the text, or "回复李妈妈：" and the text) two.
const QString kKeptRowsText = QStringLiteral("今天的画画得真好看呀啊[f001]");
const QString kKeptRowsClip = QStringLiteral("http://127.0.0.1:1/voice/reply/thanks.mp3");

QVariantMap keptRowsReply(const char *type, const QString &teacherCommentsClip = {})
{
    return {{"topictname", QStringLiteral("王老师")}, {"followsname", QStringLiteral("李妈妈")},
            {"parentcontent", kKeptRowsText},      {"parenttype", QString::fromLatin1(type)},
            {"vieopath", teacherCommentsClip},     {"videotime", "8"}};
}

qreal keptRowsShownHeight(const QString &text)
{
    return ReplyRecord::measure(text).height();
}

} // namespace

// The rows' heights are kept by what the records store; a row asked first or again, after its
// twins (the same texts as another kind of reply, with a clip, in another list), has the
// height of the text it shows, measured afresh. A measure a test puts in answers instead of
// anything kept, and the kept heights come back when it is taken out.
TEST(KeptRowHeights, ARowAskedAgainHasTheHeightOfTheTextItShows)
{
    const QVariantMap comment = keptRowsReply("001");
    const QVariantMap answer = keptRowsReply("002");
    const QVariantMap clipAnswer = keptRowsReply("002", kKeptRowsClip);
    const auto post = [](const QString &title) {
        return QVariantMap{{"id", "1"}, {"realname", QStringLiteral("王老师")}, {"title", title}, {"clickcount", 0},
                           {"pics", QVariantList()}, {"comments", QVariantList()}};
    };
    const QVariantMap shortPost = post(kKeptRowsText);
    const QVariantMap longPost = post(kKeptRowsText.repeated(3));
    const auto line = [](const QVariantMap &reply, ReplyList list) {
        return keptRowsShownHeight(ReplyRecord::line(reply, list).whole()) + 5;
    };
    const auto postText = [](const QVariantMap &p) {
        return platform::TextMeasure::size(HappyTimeRowLayout::post(p, 0).reviewsText, platform::Font::system(14),
                                           QSizeF(HappyTimeRowLayout::kTextWidth, HappyTimeRowLayout::kTextHeightLimit),
                                           platform::TextMeasure::Wrap::Word)
            .height();
    };
    const struct {
        const char *what;
        std::function<qreal()> asked;
        std::function<qreal()> shown;
    } cases[] = {
        {"a post comment's line", [&] { return ReplyRecord::lineHeight(comment, ReplyList::TeacherComments, false); },
         [&] { return line(comment, ReplyList::TeacherComments); }},
        {"the same texts answering", [&] { return ReplyRecord::lineHeight(answer, ReplyList::TeacherComments, false); },
         [&] { return line(answer, ReplyList::TeacherComments); }},
        {"the answer with a clip: names alone",
         [&] { return ReplyRecord::lineHeight(clipAnswer, ReplyList::TeacherComments, false); },
         [&] { return line(clipAnswer, ReplyList::TeacherComments); }},
        {"that reply in the moments, whose clip key it lacks",
         [&] { return ReplyRecord::lineHeight(clipAnswer, ReplyList::Moments, false); },
         [&] { return line(clipAnswer, ReplyList::Moments); }},
        {"a post comment in the thread", [&] { return ReplyRecord::threadRowHeight(comment); },
         [&] { return keptRowsShownHeight(ReplyRecord::threadText(comment)) + 50; }},
        {"an answer in the thread", [&] { return ReplyRecord::threadRowHeight(answer); },
         [&] { return keptRowsShownHeight(ReplyRecord::threadText(answer)) + 50; }},
        {"a post's text", [&] { return HappyTimeRowLayout::post(shortPost, 0).reviews.height(); },
         [&] { return postText(shortPost); }},
        {"a longer post's text", [&] { return HappyTimeRowLayout::post(longPost, 0).reviews.height(); },
         [&] { return postText(longPost); }},
    };
    QList<qreal> fresh;
    for (const auto &c : cases)
        fresh.append(c.shown());
    // Twins differ, or a height kept for the wrong one would pass unseen.
    for (qsizetype i = 0; i + 1 < fresh.size(); ++i) {
        EXPECT_NE(fresh.at(i), fresh.at(i + 1)) << cases[i].what;
    }
    for (const char *phase : {"first", "again", "under a test's measure", "after it"}) {
        const bool measured = std::string_view(phase) == "under a test's measure";
        if (measured)
            momenttest::install();
        for (qsizetype i = 0; i < fresh.size(); ++i) {
            SCOPED_TRACE(cases[i].what);
            EXPECT_EQ(cases[i].asked(), measured ? cases[i].shown() : fresh.at(i)) << phase;
        }
        if (measured)
            momenttest::uninstall();
    }
}
