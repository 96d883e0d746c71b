// The teacher comments list's rows: BM_CommentRowHeights asks the height of every row of
// every post (post row, reply lines, action row) as the table does on a reload. It runs for
// 10 and for 1,000 posts; the time per post (items_per_second) should stay flat. Each runs on
// texts with emoji (emoji=1) and on their twins with a Chinese character for each emoji
// (emoji=0): emoji should cost little more than the characters they stand for.
#include "comments/TeacherCommentRows.h"
#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <QVariantList>
#include <QVariantMap>

namespace {

// A mix like a class's comments: short and long texts, 0 to 7 pictures, clips, 0 to 6
// replies of text or voice.
QList<QVariantMap> benchCommentPosts(int count, bool emoji)
{
    const QString mark = emoji ? QStringLiteral("👍") : QStringLiteral("好");
    const QStringList texts = {QString(), QStringLiteral("今天表现很好") + mark,
                               QStringLiteral("今天我们学习了《小星星》%1，小朋友们唱得都很认真。回家可以请孩子唱给爸爸妈妈听，多多表扬他们%1")
                                   .arg(mark)};
    QList<QVariantMap> posts;
    for (int i = 0; i < count; ++i) {
        QVariantList thumbnails;
        for (int p = 0; p < i % 8; ++p)
            thumbnails.append(QVariantMap{{QStringLiteral("thumbnailURL"), QStringLiteral("http://x/%1.png").arg(p)}});
        QVariantList topic;
        for (int r = 0; r < i % 7; ++r)
            topic.append(QVariantMap{{QStringLiteral("topictname"), r % 2 ? QStringLiteral("司马乐乐的爸爸") : QStringLiteral("王老师")},
                                     {QStringLiteral("followsname"), QStringLiteral("李妈妈")},
                                     {QStringLiteral("parentcontent"), texts.at((r + 1) % texts.size())},
                                     {QStringLiteral("parenttype"), r % 2 ? QStringLiteral("002") : QStringLiteral("001")},
                                     {QStringLiteral("vieopath"), r % 3 == 2 ? QStringLiteral("http://x/v.mp3") : QString()}});
        posts.append({{QStringLiteral("content"), texts.at(i % texts.size())},
                      {QStringLiteral("thumbnailURLs"), thumbnails},
                      {QStringLiteral("videourl"), i % 3 == 0 ? QStringLiteral("http://x/c.mp3") : QString()},
                      {QStringLiteral("topic"), topic}});
    }
    return posts;
}

void BM_CommentRowHeights(benchmark::State &state)
{
    const QList<QVariantMap> posts = benchCommentPosts(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        qreal total = 0;
        for (const QVariantMap &post : posts) {
            const int rows = TeacherCommentRows::rowCount(post);
            for (int row = 0; row < rows; ++row)
                total += TeacherCommentRows::rowHeight(post, row);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * posts.size());
}
BENCHMARK(BM_CommentRowHeights)->ArgNames({"posts", "emoji"})->ArgsProduct({{10, 1000}, {1, 0}});

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runWidgetBenchmarks(argc, argv);
}
