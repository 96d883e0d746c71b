// The voice note's MP3 conversion of 60 s of 11025 Hz stereo 16-bit PCM, next to the lame
// command encoding the same PCM with the same settings in the same run (a lame process per
// iteration). The PCM is made with sox at start; without sox or lame those runs are skipped.
#include "media/voice/VoiceNoteRecorder.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct VoiceMp3Pcm {
    QTemporaryDir dir;
    QString pcmPath;
    bool made = false;

    VoiceMp3Pcm()
    {
        pcmPath = dir.filePath(QStringLiteral("speech.pcm"));
        // A minute of a gliding, trembling tone, so the encoder has something to code.
        made = QProcess::execute(QStringLiteral("sox"),
                                 {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("11025"),
                                  QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"),
                                  QStringLiteral("-e"), QStringLiteral("signed"), QStringLiteral("-t"),
                                  QStringLiteral("raw"), pcmPath, QStringLiteral("synth"), QStringLiteral("60"),
                                  QStringLiteral("sine"), QStringLiteral("200-1800"), QStringLiteral("tremolo"),
                                  QStringLiteral("6"), QStringLiteral("vol"), QStringLiteral("0.5")})
               == 0;
    }
};

const VoiceMp3Pcm &voiceMp3Pcm()
{
    static VoiceMp3Pcm pcm;
    return pcm;
}

void BM_VoiceNotePcmToMp3_60s(benchmark::State &state)
{
    const VoiceMp3Pcm &pcm = voiceMp3Pcm();
    if (!pcm.made) {
        state.SkipWithError("sox could not make the PCM");
        return;
    }
    const QString out = pcm.dir.filePath(QStringLiteral("ours.mp3"));
    qint64 size = 0;
    for (auto _ : state) {
        QFile in(pcm.pcmPath);
        QFile mp3(out);
        if (!in.open(QIODevice::ReadOnly) || !mp3.open(QIODevice::WriteOnly)
            || !VoiceNoteRecorder::encodePcmToMp3(in, mp3)) {
            state.SkipWithError("the conversion failed");
            return;
        }
        size = mp3.size();
    }
    state.counters["mp3_bytes"] = double(size);
    state.SetBytesProcessed(state.iterations() * QFile(pcm.pcmPath).size());
}
BENCHMARK(BM_VoiceNotePcmToMp3_60s)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LameEncodesTheSame60s(benchmark::State &state)
{
    const VoiceMp3Pcm &pcm = voiceMp3Pcm();
    if (!pcm.made) {
        state.SkipWithError("sox could not make the PCM");
        return;
    }
    const QString out = pcm.dir.filePath(QStringLiteral("lame.mp3"));
    for (auto _ : state) {
        if (QProcess::execute(QStringLiteral("lame"),
                              {QStringLiteral("--quiet"), QStringLiteral("-r"), QStringLiteral("-s"),
                               QStringLiteral("11.025"), QStringLiteral("--bitwidth"), QStringLiteral("16"),
                               QStringLiteral("--signed"), QStringLiteral("--little-endian"), QStringLiteral("-V"),
                               QStringLiteral("4"), QStringLiteral("-t"), pcm.pcmPath, out})
            != 0) {
            state.SkipWithError("lame failed or is missing");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * QFile(pcm.pcmPath).size());
}
BENCHMARK(BM_LameEncodesTheSame60s)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
