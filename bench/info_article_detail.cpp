// Building the article detail page: measuring the whole title and text and laying out the
// scroll page, for a 200-character and a 20,000-character article (the page is not capped,
// so the long one measures all of its text). Reports pages built per second.
#include "bench/support/BenchMain.h"
#include "info/DetailInforViewController.h"
#include "platform/ui/View.h"

#include <benchmark/benchmark.h>

#include <QVariantMap>

namespace {

QVariantMap benchArticle(int characters)
{
    const QString sentence = QStringLiteral("入冬以后早晚路面容易结冰，孩子们跑跳时特别容易滑倒。请家长为孩子选择防滑的鞋子。\n");
    QString content;
    while (content.size() < characters)
        content += sentence;
    content.truncate(characters);
    return {{QStringLiteral("pkId"), 1201}, {QStringLiteral("title"), QStringLiteral("冬季幼儿防滑倒安全提示")},
            {QStringLiteral("date"), QStringLiteral("2026-12-10")}, {QStringLiteral("content"), content}};
}

void BM_ArticleDetailPage(benchmark::State &state)
{
    const QVariantMap article = benchArticle(int(state.range(0)));
    for (auto _ : state) {
        DetailInforViewController detail;
        detail.setDataDict(article);
        benchmark::DoNotOptimize(detail.view());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ArticleDetailPage)->Arg(200)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runWidgetBenchmarks(argc, argv);
}
