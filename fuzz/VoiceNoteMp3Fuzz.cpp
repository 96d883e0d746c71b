// The voice note's MP3 conversion, fed any bytes as 16-bit stereo PCM at 11025 Hz: with a
// writer that never fails it succeeds; the MP3 does not depend on how the reader hands out
// its bytes; and it is a chain of whole MPEG audio frames, to the last byte, long enough to
// hold every whole PCM frame of the input.

#include "fuzz/FuzzTarget.h"

#include "media/voice/VoiceNoteRecorder.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <optional>

namespace {

// Hands out the PCM in reads of the sizes the fuzzer chose, as a pipe or a slow disk would.
class VoiceNoteMp3FuzzReader : public QIODevice {
public:
    VoiceNoteMp3FuzzReader(QByteArray data, QByteArray chunks)
        : m_data(std::move(data))
        , m_chunks(std::move(chunks))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 left = m_data.size() - m_at;
        if (left <= 0)
            return -1;
        qint64 chunk = max;
        if (!m_chunks.isEmpty())
            chunk = 1 + quint8(m_chunks.at(m_turn++ % m_chunks.size())) * 37;
        const qint64 n = std::min({chunk, max, left});
        std::copy_n(m_data.constData() + m_at, n, out);
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    QByteArray m_chunks;
    qint64 m_at = 0;
    qsizetype m_turn = 0;
};

std::optional<QByteArray> voiceNoteMp3FuzzEncode(QIODevice &pcm)
{
    QByteArray out;
    QBuffer mp3(&out);
    mp3.open(QIODevice::WriteOnly);
    if (!VoiceNoteRecorder::encodePcmToMp3(pcm, mp3))
        return std::nullopt;
    return out;
}

// Seconds of sound in a chain of MPEG-1/2/2.5 layer III frames, or nothing when the bytes
// are not such a chain (a leading ID3v2 tag and a trailing ID3v1 tag allowed).
std::optional<double> voiceNoteMp3FuzzSeconds(const QByteArray &mp3)
{
    static const int kBitrates[2][15] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}, // MPEG-1
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};   // MPEG-2 and 2.5
    static const int kRates[3] = {44100, 48000, 32000};
    const auto byte = [&mp3](qsizetype i) { return quint8(mp3.at(i)); };
    qsizetype at = 0;
    qsizetype end = mp3.size();
    if (mp3.startsWith("ID3") && end >= 10)
        at = 10 + (qsizetype(byte(6) & 0x7f) << 21 | (byte(7) & 0x7f) << 14 | (byte(8) & 0x7f) << 7 | (byte(9) & 0x7f));
    if (end - at >= 128 && mp3.mid(end - 128, 3) == "TAG")
        end -= 128;
    double seconds = 0;
    while (at < end) {
        if (end - at < 4 || byte(at) != 0xff || (byte(at + 1) & 0xe0) != 0xe0)
            return std::nullopt;
        const int version = (byte(at + 1) >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
        const int layer = (byte(at + 1) >> 1) & 3;   // 1: layer III
        const int bitrateIndex = byte(at + 2) >> 4;
        const int rateIndex = (byte(at + 2) >> 2) & 3;
        const int padding = (byte(at + 2) >> 1) & 1;
        if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
            return std::nullopt;
        const int rate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
        const int bitrate = kBitrates[version == 3 ? 0 : 1][bitrateIndex] * 1000;
        const int samples = version == 3 ? 1152 : 576;
        const qsizetype length = samples / 8 * bitrate / rate + padding;
        if (length < 4 || length > end - at)
            return std::nullopt;
        at += length;
        seconds += double(samples) / rate;
    }
    return seconds;
}

} // namespace

BW_FUZZ_TARGET(voice_note_mp3)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    // The first byte says how many of the next bytes give the read sizes; the rest is PCM.
    const qsizetype chunkCount = input.isEmpty() ? 0 : std::min<qsizetype>(quint8(input.at(0)) % 8, input.size() - 1);
    const QByteArray chunks = input.mid(1, chunkCount);
    const QByteArray pcm = input.mid(1 + chunkCount);

    QByteArray whole = pcm;
    QBuffer wholeReader(&whole);
    wholeReader.open(QIODevice::ReadOnly);
    const std::optional<QByteArray> mp3 = voiceNoteMp3FuzzEncode(wholeReader);
    BW_FUZZ_CHECK(mp3.has_value());
    VoiceNoteMp3FuzzReader pieces(pcm, chunks);
    BW_FUZZ_CHECK(voiceNoteMp3FuzzEncode(pieces) == mp3);

    const std::optional<double> seconds = voiceNoteMp3FuzzSeconds(*mp3);
    BW_FUZZ_CHECK(seconds.has_value());
    BW_FUZZ_CHECK(*seconds >= double(pcm.size() / 4) / 11025);
    return 0;
}
