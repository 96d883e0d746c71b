// Filling a page of 200 nested records from a reply, as a feed screen does after every
// refresh: from the decoded reply, and from the reply's bytes against the bare parse of the
// same bytes (pairs alternated; "ratio" is the median of the pairs' speed ratios, records
// over bare parse, higher is better).
//
// BM_RequestReplyFromBytesAgainstParse: the same reply read by the requests' JSON road
// (TolvaneRequest::jsonFromData, the maps and lists the screens keep) against the bare parse;
// "qt_road_ratio" is the road it replaced (QJsonDocument::fromJson(...).toVariant()) in the
// same run.
#include "bench/support/Median.h"
#include "bench/support/RunOnce.h"
#include "core/foundation/HXJModel.h"
#include "core/requests/TolvaneRequest.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <vector>

namespace {

class BenchPhoto : public HXJModel {
    HXJ_MODEL(BenchPhoto)
    QString url;
    qint32 width = 0;
    qint32 height = 0;
};

class BenchAuthor : public HXJModel {
    HXJ_MODEL(BenchAuthor)
    QString userId;
    QString name;
    QString headUrl;
};

// Mixes text, integers of two widths, a bool, a double, a nested record, a list of records and a
// plain list, so one fill passes through many kinds of field.
class BenchMoment : public HXJModel {
    HXJ_MODEL(BenchMoment)
    QString momentId;
    QString content;
    qint64 publishTime = 0;
    qint32 praiseCount = 0;
    bool praised = false;
    double score = 0;
    std::shared_ptr<BenchAuthor> author;
    QList<std::shared_ptr<BenchPhoto>> photos;
    QVariantList praiseNames;
};

class BenchPage : public HXJModel {
    HXJ_MODEL(BenchPage)
    qint32 totalpage = 0;
    QList<std::shared_ptr<BenchMoment>> lists;
};

// A static local, so the table is built on the first call and its cost falls on the first fill
// alone.
const HXJModelClass &BenchPhoto::staticModelClass()
{
    static const HXJModelClass cls(hxjClassName, &HXJModel::staticModelClass(), {
        mapped("url", "url", &BenchPhoto::url),
        mapped("width", "width", &BenchPhoto::width),
        mapped("height", "height", &BenchPhoto::height),
    });
    return cls;
}

// The second name in each mapping is the key in the reply, which need not match the member:
// headUrl is filled from headpicurl, and praised in BenchMoment from isPraise.
const HXJModelClass &BenchAuthor::staticModelClass()
{
    static const HXJModelClass cls(hxjClassName, &HXJModel::staticModelClass(), {
        mapped("userId", "userid", &BenchAuthor::userId),
        mapped("name", "name", &BenchAuthor::name),
        mapped("headUrl", "headpicurl", &BenchAuthor::headUrl),
    });
    return cls;
}

const HXJModelClass &BenchMoment::staticModelClass()
{
    static const HXJModelClass cls(hxjClassName, &HXJModel::staticModelClass(), {
        mapped("momentId", "momentId", &BenchMoment::momentId),
        mapped("content", "content", &BenchMoment::content),
        mapped("publishTime", "publishTime", &BenchMoment::publishTime),
        mapped("praiseCount", "praiseCount", &BenchMoment::praiseCount),
        mapped("praised", "isPraise", &BenchMoment::praised),
        mapped("score", "score", &BenchMoment::score),
        mapped("author", "author", &BenchMoment::author),
        mapped("photos", "photos", &BenchMoment::photos),
        mapped("praiseNames", "praiseNames", &BenchMoment::praiseNames, HXJModelPropertyTypeMutableArray),
    });
    return cls;
}

const HXJModelClass &BenchPage::staticModelClass()
{
    static const HXJModelClass cls(hxjClassName, &HXJModel::staticModelClass(), {
        mapped("totalpage", "totalpage", &BenchPage::totalpage),
        mapped("lists", "lists", &BenchPage::lists),
    });
    return cls;
}

constexpr int kItems = 200;

// Several values arrive in another type than their member has, so filling has to convert:
// totalpage, publishTime and isPraise are strings, momentId is a number. The nulls in photos and
// praiseNames and the unused key add entries that have to be dealt with on the way.
QByteArray replyBytes()
{
    QByteArray json = "{\"totalpage\": \"12\", \"lists\": [";
    for (int i = 0; i < kItems; ++i) {
        if (i)
            json += ',';
        // Each arg() call fills every place of the lowest marker left, so the calls must stay in
        // marker order. For i = 20 the record has momentId 20, publishTime 1765700000020 from the
        // zero-padded 020, praiseCount 20 % 17 = 3 and isPraise 0.
        json += QStringLiteral(
                    R"({"momentId": %1, "content": "今天小朋友们在操场上做游戏 %1", "publishTime": "1765700000%2",
                        "praiseCount": %3, "isPraise": "%4", "score": 4.5, "unused": null,
                        "author": {"userid": "u%1", "name": "王老师", "headpicurl": "http://h/%1.jpg"},
                        "photos": [{"url": "http://p/%1a.jpg", "width": 640, "height": "480"},
                                   {"url": "http://p/%1b.jpg", "width": 480, "height": 640}, null],
                        "praiseNames": ["小明", null, "小红"]})")
                    .arg(i)
                    .arg(i % 1000, 3, 10, QLatin1Char('0'))
                    .arg(i % 17)
                    .arg(i % 2)
                    .toUtf8();
    }
    json += "]}";
    return json;
}

QVariant decodedReply()
{
    return QJsonDocument::fromJson(replyBytes()).toVariant();
}

// The page read from the reply's bytes.
qsizetype pageFromBytes(const QByteArray &bytes)
{
    BenchPage page;
    page.fillWithJsonBytes(bytes);
    return page.lists.size();
}

// Each iteration times 20 page fills and 20 bare parses of the same bytes, and stores one sample
// of each rate and of their ratio.
void BM_RecordPageFromBytesAgainstParse(benchmark::State &state)
{
    const QByteArray bytes = replyBytes();
    constexpr int kRuns = 20;
    std::vector<double> ratios, recordRates, parseRates;
    for (auto _ : state) {
        double recordsNs = 0, parseNs = 0;
        const auto timeRecords = [&] {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < kRuns; ++i) {
                // The count check makes a read that stopped early show up as an error and not as a
                // fast result.
                if (pageFromBytes(bytes) != kItems)
                    state.SkipWithError("the page did not fill");
            }
            recordsNs = double(timer.nsecsElapsed());
        };
        const auto timeParse = [&] {
            QElapsedTimer timer;
            timer.start();
            // DoNotOptimize keeps the compiler from dropping a parse whose result nobody reads.
            for (int i = 0; i < kRuns; ++i)
                benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
            parseNs = double(timer.nsecsElapsed());
        };
        if (state.iterations() % 2) {
            timeParse();
            timeRecords();
        } else {
            timeRecords();
            timeParse();
        }
        // The bytes of all 20 runs in decimal megabytes: a reply of 100000 bytes gives 2, and 2 MB
        // in 10 ms is 200 MB/s.
        const double megabytes = double(bytes.size()) * kRuns / 1e6;
        recordRates.push_back(megabytes / (recordsNs / 1e9));
        parseRates.push_back(megabytes / (parseNs / 1e9));
        // Both sides read the same bytes, so the speed ratio is the inverse of the time ratio: 20
        // ms of parsing against 40 ms of filling gives 0.5.
        ratios.push_back(parseNs / recordsNs);
    }
    state.counters["records_MB_per_s"] = benchsupport::median(recordRates);
    state.counters["parse_MB_per_s"] = benchsupport::median(parseRates);
    // Taken over ratios from single iterations, so a slow spell that covers both timings largely
    // cancels out; it need not equal the quotient of the two median rates.
    state.counters["ratio"] = benchsupport::median(ratios);
    state.counters["reply_kb"] = double(bytes.size()) / 1024;
}
BENCHMARK(BM_RecordPageFromBytesAgainstParse)->Iterations(benchsupport::iterations(31))->Unit(benchmark::kMillisecond);

// The page's rows as a screen takes them from a request's reply.
qsizetype rowsOfReply(const QVariant &reply)
{
    // Both decoders under comparison return a QVariant and go through this same walk, so its cost
    // is part of either timing but not of the bare parse.
    const std::optional<QVariantMap> page = HXJModel::toDictionaryWithJsonValue(reply);
    if (!page)
        return 0;
    qsizetype rows = 0;
    // value_or() returns the list by value, so the loop keeps it alive. A missing list gives no
    // rows, and has_value() adds 1 for a row that is a dictionary and 0 for one that is not.
    for (const QVariant &row : HXJModel::toArrayWithJsonValue(page->value(QStringLiteral("lists"))).value_or(QVariantList()))
        rows += HXJModel::toDictionaryWithJsonValue(row).has_value();
    return rows;
}

void BM_RequestReplyFromBytesAgainstParse(benchmark::State &state)
{
    const QByteArray bytes = replyBytes();
    constexpr int kRuns = 20;
    std::vector<double> ratios, qtRoadRatios, roadRates, parseRates;
    for (auto _ : state) {
        double roadNs = 0, qtRoadNs = 0, parseNs = 0;
        // Runs any reader 20 times and writes the total time to ns, so all three are timed by the
        // same code.
        const auto time = [&](double *ns, const auto &read) {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < kRuns; ++i)
                read();
            *ns = double(timer.nsecsElapsed());
        };
        const auto road = [&] {
            if (rowsOfReply(TolvaneRequest::jsonFromData(bytes)) != kItems)
                state.SkipWithError("the rows did not come");
        };
        const auto qtRoad = [&] {
            if (rowsOfReply(QJsonDocument::fromJson(bytes).toVariant()) != kItems)
                state.SkipWithError("the rows did not come");
        };
        const auto parse = [&] { benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes)); };
        if (state.iterations() % 2) {
            time(&parseNs, parse);
            time(&roadNs, road);
            time(&qtRoadNs, qtRoad);
        } else {
            time(&qtRoadNs, qtRoad);
            time(&roadNs, road);
            time(&parseNs, parse);
        }
        const double megabytes = double(bytes.size()) * kRuns / 1e6;
        roadRates.push_back(megabytes / (roadNs / 1e9));
        parseRates.push_back(megabytes / (parseNs / 1e9));
        ratios.push_back(parseNs / roadNs);
        // Both ratios start from the same parse time, so they can be compared directly: with 10 ms
        // of parsing, 20 ms for the road and 40 ms for the Qt one, they are 0.5 and 0.25.
        qtRoadRatios.push_back(parseNs / qtRoadNs);
    }
    state.counters["road_MB_per_s"] = benchsupport::median(roadRates);
    state.counters["parse_MB_per_s"] = benchsupport::median(parseRates);
    state.counters["ratio"] = benchsupport::median(ratios);
    state.counters["qt_road_ratio"] = benchsupport::median(qtRoadRatios);
}
BENCHMARK(BM_RequestReplyFromBytesAgainstParse)->Iterations(benchsupport::iterations(31))->Unit(benchmark::kMillisecond);

void BM_FillNestedRecordPage(benchmark::State &state)
{
    // Decoded once before the loop, so parsing is not measured; the page is made anew in each
    // pass, so its construction and destruction are.
    const QVariant reply = decodedReply();
    for (auto _ : state) {
        BenchPage page;
        page.fillWithJsonDict(reply);
        benchmark::DoNotOptimize(page.lists.size());
        if (page.lists.size() != kItems)
            state.SkipWithError("the page did not fill");
    }
    // Counts moments rather than pages, 200 for each pass.
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_FillNestedRecordPage);

void BM_FillNestedRecordPageFromParsedObject(benchmark::State &state)
{
    // Starts from the parsed object, without the conversion to QVariant that the benchmark above
    // does before its loop; set beside it, this shows what the input form costs the fill.
    const QJsonObject reply = QJsonDocument::fromJson(replyBytes()).object();
    for (auto _ : state) {
        BenchPage page;
        page.fillWithJsonObject(reply);
        if (page.lists.size() != kItems)
            state.SkipWithError("the page did not fill");
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_FillNestedRecordPageFromParsedObject);

// Gives the parse speed in bytes per second, as a yardstick for the two fills above, which leave
// parsing out of their loops.
void BM_ParseOnly(benchmark::State &state)
{
    const QByteArray bytes = replyBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseOnly);

} // namespace

BENCHMARK_MAIN();
