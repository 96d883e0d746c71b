// AMR and 3GP voice data to WAV: the same bytes answer the same twice, and an answer is
// either nothing or a WAV image whose RIFF and data sizes agree with its length, holding
// whole frames of PCM.

#include "fuzz/FuzzTarget.h"

#include "media/voice/AmrToWave.h"

#include <QtEndian>

namespace {

quint32 amrWaveFuzzLe32(const QByteArray &wave, qsizetype at)
{
    return qFromLittleEndian<quint32>(wave.constData() + at);
}

} // namespace

BW_FUZZ_TARGET(amr_to_wave)
{
    const QByteArray input = fuzzsupport::bytes(data, size);
    const QByteArray wave = AmrToWave::amrDataToWave(input);
    BW_FUZZ_CHECK(AmrToWave::amrDataToWave(input) == wave);
    if (wave.isEmpty())
        return 0;

    const qsizetype header = AmrToWave::kWaveHeaderSize;
    BW_FUZZ_CHECK(wave.size() > header);
    BW_FUZZ_CHECK(wave.startsWith("RIFF"));
    BW_FUZZ_CHECK(wave.mid(8, 8) == "WAVEfmt ");
    BW_FUZZ_CHECK(wave.mid(40, 4) == "data");
    BW_FUZZ_CHECK(amrWaveFuzzLe32(wave, 4) == quint32(wave.size() - 8));
    BW_FUZZ_CHECK(amrWaveFuzzLe32(wave, 44) == quint32(wave.size() - header));
    BW_FUZZ_CHECK((wave.size() - header) % AmrToWave::kPcmBytesPerFrame == 0);
    return 0;
}
