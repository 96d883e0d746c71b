// The class moments feed: BM_MomentRowHeights asks every row height of a loaded feed (post,
// replies, action row), BM_MomentFeedFirstLayout gives a fresh feed its posts and lays out
// its table once. Each runs for 10 and for 1,000 posts; the time per post
// (items_per_second) should stay flat. BM_MomentFeedGlideFrames draws the feed on a 2x
// screen frame by frame as a glide moves it, by steps that are not whole points, as a
// glide's are: the rounded, bordered author pictures and the half-point places of a row
// are drawn at every step. It runs on the feed as posted (emoji=1) and on its twin whose
// emoji codes are each one Chinese character (emoji=0): emoji should cost the glide little
// more than the characters they stand for. BM_MomentRowHeightsDistinct asks the row heights of
// 1,000 posts whose texts are all different, new at every run (no kept measure answers), with
// emoji (emoji=1) and with a Chinese character in each emoji's place (emoji=0): a text's first
// measure should cost little more with emoji than without. BM_MomentTitleFirstMeasure weighs a
// text's first measure kept by its stored parts against the shown text measured alone.
//
// BM_MomentFeedFirstScreen is the main thread of the tap that opens the feed: a process of its
// own (this program again: cold caches, the fonts already known and a Chinese text already
// laid out, as after the tab shell) gives a window a new feed with its first page of 10 posts
// with emoji, lays it out and draws it at 2x; the time is that thread's processor time over
// that work. It runs with the system's fonts (fonts=0) and with the folder that
// bench/prepare-fonts.sh unpacks (fonts=1: about 2,400 faces, 2,000 families), as a desktop
// with many fonts has, where each font matched costs a walk over all of them. Without the
// folder, fonts=1 reports itself skipped.
#include "bench/support/BenchMain.h"
#include "bench/support/ThreadCpu.h"
#include "bench/support/RunOnce.h"
#include "platform/ui/Font.h"
#include "platform/ui/EmojiSlotFont.h"
#include "platform/ui/TextMeasure.h"
#include "moments/HappyMomentRecord.h"
#include "moments/HappyTimeRowLayout.h"
#include "moments/HappyTimeViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "widgets/NSStringEmoji.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QVariantList>
#include <QVariantMap>

#include <cstdio>
#include <cstring>

namespace {

const char *const kMomentFeedFirstScreenChild = "--first-screen-child";

// A mix like a class's feed: short and long texts with emoji codes, none to seven
// pictures, a video now and then, and a few replies, some of them voice clips. Without
// emoji, each code is one Chinese character instead.
QVariantList benchMoments(int count, bool emoji = true)
{
    const auto shown = [emoji](const QString &text) {
        return emoji ? text : QString(text).replace(QRegularExpression(QStringLiteral("\\[f\\d{3}\\]")), QStringLiteral("好"));
    };
    static const QStringList titles = {QString(), QStringLiteral("今天的户外活动，小朋友们玩得可开心啦[f001][f001]"),
                                       QStringLiteral("本周绘本阅读：《好饿的毛毛虫》，请家长在家陪孩子一起读一读，并和孩子聊聊故事里的水果和颜色。")};
    QVariantList posts;
    for (int i = 0; i < count; ++i) {
        QVariantList pics, attachments, comments;
        const int pictures = i % 8;
        for (int k = 0; k < pictures; ++k) {
            pics.append(QVariantMap{{QStringLiteral("picurl"), QStringLiteral("http://127.0.0.1:1/p%1.png").arg(k)}});
            const QString attachment = i % 11 == 1 ? QStringLiteral("http://127.0.0.1:1/v.mp4") : QStringLiteral("http://127.0.0.1:1/a.png");
            attachments.append(QVariantMap{{QStringLiteral("atturl"), attachment}});
        }
        for (int r = 0; r < i % 4; ++r)
            comments.append(QVariantMap{{QStringLiteral("topicid"), QString::number(r)},
                                        {QStringLiteral("topictname"), QStringLiteral("欧阳小雨的外婆")},
                                        {QStringLiteral("followsname"), QStringLiteral("王老师")},
                                        {QStringLiteral("parentcontent"), shown(QStringLiteral("孩子们的想象力真丰富[f010]"))},
                                        {QStringLiteral("parenttype"), r % 2 ? QStringLiteral("002") : QStringLiteral("001")},
                                        {QStringLiteral("videopath"), r == 2 ? QStringLiteral("http://127.0.0.1:1/v.mp3") : QString()},
                                        {QStringLiteral("videotime"), QStringLiteral("8")}});
        posts.append(QVariantMap{{QStringLiteral("id"), QString::number(i)},
                                 {QStringLiteral("realname"), QStringLiteral("王老师")},
                                 {QStringLiteral("title"), shown(titles.at(i % titles.size()))},
                                 {QStringLiteral("clickcount"), i % 5},
                                 {QStringLiteral("isclick"), QStringLiteral("0")},
                                 {QStringLiteral("pics"), pics},
                                 {QStringLiteral("attachments"), attachments},
                                 {QStringLiteral("comments"), comments}});
    }
    return posts;
}

// The feed with its posts handed over as a page would.
class BenchMomentFeed : public HappyTimeViewController {
public:
    void take(const QVariantList &posts) { m_listArray = posts; }
};

void BM_MomentRowHeights(benchmark::State &state)
{
    const QVariantList posts = benchMoments(int(state.range(0)));
    for (auto _ : state) {
        qreal total = 0;
        for (const QVariant &post : posts) {
            for (qreal height : HappyTimeRowLayout::sectionHeights(post.toMap()))
                total += height;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * posts.size());
}
BENCHMARK(BM_MomentRowHeights)->Arg(10)->Arg(1000);

// Posts whose titles and replies differ from each other and from those of any other `round`,
// with 👍 where `emoji`, else 好, in the same places.
QVariantList benchDistinctMoments(int count, int round, bool emoji)
{
    const QString e = emoji ? QStringLiteral("👍") : QStringLiteral("好");
    static const QStringList openings = {QStringLiteral("今天的户外活动"), QStringLiteral("本周绘本阅读"),
                                         QStringLiteral("午餐吃得干干净净"), QStringLiteral("美术课上画了全家福")};
    QVariantList posts;
    for (int i = 0; i < count; ++i) {
        const QString mark = QStringLiteral("%1-%2").arg(round).arg(i);
        QString title = openings.at(i % openings.size()) + e + QStringLiteral("，第") + mark + QStringLiteral("次");
        if (i % 3 == 1)
            title += QStringLiteral("，请家长在家陪孩子一起读一读") + e + e + QStringLiteral("，并和孩子聊聊故事里的水果和颜色。");
        if (i % 3 == 2)
            title += QStringLiteral("小朋友们玩得可开心啦") + e + QStringLiteral("老师也很开心") + e;
        QVariantList comments;
        for (int r = 0; r < i % 4; ++r)
            comments.append(QVariantMap{{QStringLiteral("topicid"), QString::number(r)},
                                        {QStringLiteral("topictname"), QStringLiteral("欧阳小雨的外婆")},
                                        {QStringLiteral("followsname"), QStringLiteral("王老师")},
                                        {QStringLiteral("parentcontent"),
                                         QStringLiteral("孩子们的想象力真丰富") + e + mark + QString::number(r)},
                                        {QStringLiteral("parenttype"), QStringLiteral("001")}});
        posts.append(QVariantMap{{QStringLiteral("id"), QString::number(i)},
                                 {QStringLiteral("realname"), QStringLiteral("王老师")},
                                 {QStringLiteral("title"), title},
                                 {QStringLiteral("clickcount"), i % 5},
                                 {QStringLiteral("isclick"), QStringLiteral("0")},
                                 {QStringLiteral("pics"), QVariantList()},
                                 {QStringLiteral("attachments"), QVariantList()},
                                 {QStringLiteral("comments"), comments}});
    }
    return posts;
}

void BM_MomentRowHeightsDistinct(benchmark::State &state)
{
    const bool emoji = state.range(0) != 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QVariantList posts = benchDistinctMoments(1000, round++, emoji);
        state.ResumeTiming();
        qreal total = 0;
        for (const QVariant &post : posts) {
            for (qreal height : HappyTimeRowLayout::sectionHeights(post.toMap()))
                total += height;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_MomentRowHeightsDistinct)->ArgName("emoji")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

QString benchShownTitle(const QStringList &parts)
{
    return NSStringEmoji::decodeString(parts.front());
}

// The first measure of 1,000 new post texts without emoji, as a row measures its text: kept by
// the stored title (kept=1), against its twin, the shown text measured and kept by itself as
// before there was a cache of stored parts (kept=0). A text seen once should cost no more kept.
void BM_MomentTitleFirstMeasure(benchmark::State &state)
{
    const bool kept = state.range(0) != 0;
    const QFont font = platform::Font::system(14);
    const QSizeF box(HappyTimeRowLayout::kTextWidth, HappyTimeRowLayout::kTextHeightLimit);
    // Each run has its own texts; both twins meet the same round's texts at the same place.
    static int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QStringList titles;
        for (const QVariant &post : benchDistinctMoments(1000, 1000000 + round++, false))
            titles.append(HappyMomentRecord::title(post.toMap()));
        state.ResumeTiming();
        qreal total = 0;
        for (const QString &title : std::as_const(titles)) {
            total += kept ? platform::TextMeasure::shownSize({title}, benchShownTitle, font, box).height()
                          : platform::TextMeasure::size(benchShownTitle({title}), font, box).height();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_MomentTitleFirstMeasure)->ArgName("kept")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_MomentFeedFirstLayout(benchmark::State &state)
{
    const QVariantList posts = benchMoments(int(state.range(0)));
    for (auto _ : state) {
        BenchMomentFeed feed;
        feed.view();
        feed.take(posts);
        feed.tableView()->reloadData();
        feed.tableView()->layoutIfNeeded();
        benchmark::DoNotOptimize(feed.tableView()->numberOfSections());
    }
    state.SetItemsProcessed(state.iterations() * posts.size());
}
BENCHMARK(BM_MomentFeedFirstLayout)->Arg(10)->Arg(1000);

void BM_MomentFeedGlideFrames(benchmark::State &state)
{
    platform::Window window;
    window.makeKeyAndVisible();
    auto *feed = new BenchMomentFeed;  // the window holds it
    window.setRootViewController(feed);
    feed->take(benchMoments(100, state.range(0) != 0));
    feed->tableView()->reloadData();
    feed->tableView()->layoutIfNeeded();
    QImage frame(640, 1136, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    const qreal end = feed->tableView()->maximumOffset().y();
    qreal y = 0;
    for (auto _ : state) {
        y += 13.25;
        if (y > end)
            y = 0;
        feed->tableView()->setContentOffset(QPointF(0, y));
        QCoreApplication::processEvents();
        QPainter painter(&frame);
        window.render(&painter);
    }
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MomentFeedGlideFrames)->ArgName("emoji")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The tap's work: a new feed in the window, its first page laid out and drawn. Its own function,
// so that `valgrind --tool=callgrind --toggle-collect=*momentFeedFirstPage*` counts it alone.
[[gnu::noinline]] void momentFeedFirstPage(platform::Window &window, QImage &frame, const QVariantList &posts)
{
    auto *feed = new BenchMomentFeed; // the window holds it
    window.setRootViewController(feed);
    feed->take(posts);
    feed->tableView()->reloadData();
    feed->tableView()->layoutIfNeeded();
    QCoreApplication::processEvents();
    QPainter painter(&frame);
    window.render(&painter);
}

// The child of BM_MomentFeedFirstScreen: prints the main thread's seconds over the first page
// and the font families it could see.
int momentFeedFirstScreenChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    // As the app's main does, before any font is resolved.
    platform::EmojiSlotFont::addFonts();
    const qsizetype families = QFontDatabase::families().size();
    platform::Window window;
    window.makeKeyAndVisible();
    QImage frame(640, 1136, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    // What the screens before the tap have done: the system font laid out and drawn.
    benchmark::DoNotOptimize(
        platform::TextMeasure::size(QStringLiteral("家园圈 班级圈 Brightwick 2024"), platform::Font::system(14)));
    {
        QPainter painter(&frame);
        window.render(&painter);
    }
    const QVariantList posts = benchMoments(10);
    const double start = benchsupport::threadCpuSeconds();
    momentFeedFirstPage(window, frame, posts);
    std::printf("%.9f %lld\n", benchsupport::threadCpuSeconds() - start, static_cast<long long>(families));
    return 0;
}

void BM_MomentFeedFirstScreen(benchmark::State &state)
{
    const QString fontsFile = QStringLiteral(BW_BENCH_FONTS_DIR "/fonts.conf");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (state.range(0) != 0) {
        if (!QFileInfo::exists(fontsFile)) {
            benchsupport::skipNeeding(state, "the bench font folder (" BW_BENCH_FONTS_DIR "): run bench/prepare-fonts.sh");
            return;
        }
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), fontsFile);
    }
    int families = 0;
    for (auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kMomentFeedFirstScreenChild)});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            state.SkipWithError("the first screen's process failed");
            return;
        }
        const QStringList figures = QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char(' '));
        if (figures.size() != 2) {
            state.SkipWithError("the first screen's process printed no figures");
            return;
        }
        state.SetIterationTime(figures.at(0).toDouble());
        families = figures.at(1).trimmed().toInt();
    }
    state.counters["families"] = families;
}
BENCHMARK(BM_MomentFeedFirstScreen)->ArgName("fonts")->Arg(0)->Arg(1)->UseManualTime()->Iterations(benchsupport::iterations(10))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], kMomentFeedFirstScreenChild) == 0)
        return momentFeedFirstScreenChild(1, argv);
    return benchsupport::runWidgetBenchmarks(argc, argv);
}
