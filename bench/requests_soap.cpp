// Reading a SOAP reply the way every screen does (parse, find the result element, clean
// it, parse its JSON) for a small reply and for a 1 MB list reply.
#include "bench/support/BenchMain.h"
#include "core/requests/SoapCall.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A "result-and-msg" reply whose list holds posts with Chinese text and markup in it,
// grown to at least `bytes`.
QByteArray replyOfSize(qsizetype bytes)
{
    QJsonArray posts;
    QByteArray json;
    int i = 0;
    do {
        posts.append(QJsonObject{{QStringLiteral("id"), QString::number(1000 + i)},
                                 {QStringLiteral("userid"), QStringLiteral("12345")},
                                 {QStringLiteral("content"), QStringLiteral("今天宝宝在幼儿园很开心 <b>&</b> 第%1条").arg(i)},
                                 {QStringLiteral("praise"), i % 7}});
        ++i;
        if (i % 16 == 0 || bytes < 4096)
            json = QJsonDocument(QJsonObject{{QStringLiteral("result"), QStringLiteral("success")},
                                             {QStringLiteral("msg"), posts}})
                       .toJson(QJsonDocument::Compact);
    } while (json.size() < bytes - 400);
    QByteArray escaped = json;
    escaped.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
           "<getHappyMomentResponse xmlns=\"http://tempuri.org/\"><getHappyMomentResult>"
        + escaped + "</getHappyMomentResult></getHappyMomentResponse></soap:Body></soap:Envelope>";
}

void BM_ReadSoapReply(benchmark::State &state)
{
    const QByteArray reply = replyOfSize(state.range(0));
    const QString element = QStringLiteral("getHappyMomentResult");
    if (!SoapCall::readResult(reply, element).isValid()) {
        state.SkipWithError("reply unreadable");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(SoapCall::readResult(reply, element));
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(BM_ReadSoapReply)->Arg(1024)->Arg(1024 * 1024)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
