// AMR to WAV of a 60 s voice clip (12.2 kbit/s, 3000 frames), next to sox decoding the same
// file in the same run (a sox process per iteration: what the phone's own decoder would be
// compared with). The clip is made with sox at start; without sox both are skipped.
#include "media/voice/AmrToWave.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct VoiceAmrClip {
    QTemporaryDir dir;
    QString amrPath;
    QByteArray amr;

    VoiceAmrClip()
    {
        const QString wav = dir.filePath(QStringLiteral("speech.wav"));
        amrPath = dir.filePath(QStringLiteral("speech.amr"));
        // A minute of a gliding, trembling tone: the encoder has something to code.
        const int made = QProcess::execute(QStringLiteral("sox"),
                                           {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"),
                                            QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
                                            QStringLiteral("16"), wav, QStringLiteral("synth"), QStringLiteral("60"),
                                            QStringLiteral("sine"), QStringLiteral("200-1800"), QStringLiteral("tremolo"),
                                            QStringLiteral("6"), QStringLiteral("vol"), QStringLiteral("0.5")});
        if (made == 0 && QProcess::execute(QStringLiteral("sox"), {wav, QStringLiteral("-C"), QStringLiteral("7"),
                                                                     QStringLiteral("-t"), QStringLiteral("amr-nb"),
                                                                     amrPath}) == 0) {
            QFile file(amrPath);
            if (file.open(QIODevice::ReadOnly))
                amr = file.readAll();
        }
    }
};

const VoiceAmrClip &voiceAmrClip()
{
    static VoiceAmrClip clip;
    return clip;
}

void BM_AmrToWave60s(benchmark::State &state)
{
    const QByteArray &amr = voiceAmrClip().amr;
    if (amr.isEmpty()) {
        state.SkipWithError("sox could not make the clip");
        return;
    }
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray wave = AmrToWave::amrDataToWave(amr);
        size = wave.size();
        benchmark::DoNotOptimize(wave.constData());
    }
    state.counters["wav_bytes"] = double(size);
    state.SetBytesProcessed(state.iterations() * amr.size());
}
BENCHMARK(BM_AmrToWave60s)->Unit(benchmark::kMillisecond);

void BM_SoxDecodesTheSame60s(benchmark::State &state)
{
    const VoiceAmrClip &clip = voiceAmrClip();
    if (clip.amr.isEmpty()) {
        state.SkipWithError("sox could not make the clip");
        return;
    }
    const QString out = clip.dir.filePath(QStringLiteral("out.wav"));
    for (auto _ : state) {
        if (QProcess::execute(QStringLiteral("sox"), {QStringLiteral("-t"), QStringLiteral("amr-nb"), clip.amrPath, out}) != 0) {
            state.SkipWithError("sox failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * clip.amr.size());
}
BENCHMARK(BM_SoxDecodesTheSame60s)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
