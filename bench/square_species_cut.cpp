// The species list cuts its reply by position and marker strings instead of reading it as
// JSON. Cost of that cut for a 200-group reply, against a JSON reader's parse of the same
// text (which the reply also is), to see what the hand-made cut costs or saves.
#include "bench/support/BenchMain.h"
#include "square/ResourceServiceRequest.h"
#include "square/SquareSpeciesCut.h"
#include "support/SpeciesReplyModel.h"

#include <QJsonDocument>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

QString speciesCutBenchReply()
{
    QRandomGenerator rng(200);
    return testsupport::SpeciesReplyModel::random(rng, 200).write(&rng);
}

void cutSpeciesReply(benchmark::State &state)
{
    const QString reply = speciesCutBenchReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(SquareSpeciesCut::groups(reply));
    state.SetBytesProcessed(state.iterations() * reply.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(cutSpeciesReply)->Unit(benchmark::kMicrosecond);

// As the screen does it: the body's bytes decoded, then cut.
void cutSpeciesReplyFromBytes(benchmark::State &state)
{
    const QByteArray reply = speciesCutBenchReply().toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(SquareSpeciesCut::groups(ResourceServiceRequest::readSpeciesText(reply)));
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(cutSpeciesReplyFromBytes)->Unit(benchmark::kMicrosecond);

void parseSpeciesReplyAsJson(benchmark::State &state)
{
    const QByteArray reply = speciesCutBenchReply().toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(reply));
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(parseSpeciesReplyAsJson)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
