// Filling a page of 200 nested records from a decoded reply, as a feed screen does after
// every refresh. Reports records per second.
#include "app/foundation/HXJModel.h"

#include <benchmark/benchmark.h>

#include <QJsonDocument>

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

const HXJModelClass &BenchPhoto::staticModelClass()
{
    static const HXJModelClass cls(hxjClassName, &HXJModel::staticModelClass(), {
        mapped("url", "url", &BenchPhoto::url),
        mapped("width", "width", &BenchPhoto::width),
        mapped("height", "height", &BenchPhoto::height),
    });
    return cls;
}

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

QVariant decodedReply()
{
    QByteArray json = "{\"totalpage\": \"12\", \"lists\": [";
    for (int i = 0; i < kItems; ++i) {
        if (i)
            json += ',';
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
    return QJsonDocument::fromJson(json).toVariant();
}

void BM_FillNestedRecordPage(benchmark::State &state)
{
    const QVariant reply = decodedReply();
    for (auto _ : state) {
        BenchPage page;
        page.fillWithJsonDict(reply);
        benchmark::DoNotOptimize(page.lists.size());
        if (page.lists.size() != kItems)
            state.SkipWithError("the page did not fill");
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_FillNestedRecordPage);

} // namespace

BENCHMARK_MAIN();
