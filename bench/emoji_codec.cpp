// Encode and decode of a 10,000-character text mixing Chinese, Latin, punctuation and
// emoji, as a long post or reply thread holds it. Throughput counts UTF-16 bytes of input.
#include "widgets/Emoji.h"
#include "widgets/NSStringEmoji.h"
#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>


namespace {

QString mixedText()
{
    const QStringList emoji = Emoji::allEmoji();
    const QString words[] = {QStringLiteral("今天宝宝在幼儿园很开心"), QStringLiteral(" see you at 5pm, "),
                             QStringLiteral("老师辛苦了！"), QStringLiteral("（周五）[备注] "), QStringLiteral("好的?")};
    QString text;
    int i = 0;
    while (text.size() < 10000) {
        text += words[i % 5];
        text += emoji.isEmpty() ? QString() : emoji[(i * 37) % emoji.size()];
        ++i;
    }
    text.truncate(10000);
    // Never end on half a surrogate pair.
    if (text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

void BM_EncodeString(benchmark::State &state)
{
    const QString text = mixedText();
    for (auto _ : state)
        benchmark::DoNotOptimize(NSStringEmoji::encodeString(text));
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_EncodeString);

void BM_DecodeString(benchmark::State &state)
{
    const QString encoded = NSStringEmoji::encodeString(mixedText());
    for (auto _ : state)
        benchmark::DoNotOptimize(NSStringEmoji::decodeString(encoded));
    state.SetBytesProcessed(state.iterations() * encoded.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_DecodeString);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
