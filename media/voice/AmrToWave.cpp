/*
 * Turns AMR speech, bare or inside a 3GP container, into a WAVE file in memory. amrDataToWave()
 * runs the whole path: it unwraps the container, checks the first frame, decodes frame by frame
 * through the codec module and puts the header before the samples. The frame readers share one
 * bounds-checked helper whose result of 0 means that no whole frame is left. Input without a
 * usable first frame gives an empty result, while damage further on only shortens the sound.
 */
#include "media/voice/AmrToWave.h"

#include "media/voice/VoiceCodecs.h"
#include "media/voice/VoiceCodecsModule.h"

#include <QtEndian>

#include <cstring>
#include <memory>

namespace {

const char amrToWaveMagic[] = "#!AMR\n";
// The terminating null of the literal is not part of the signature.
constexpr qsizetype amrToWaveMagicSize = 6;
// Anything this short cannot hold an ftyp box and an mdat box with a frame in it.
constexpr qsizetype amrToWaveSmallest3gp = 49;

// Storage-format frame sizes, header byte included: the eight speech modes, the SID
// frames and the reserved types, and 15 (no data) as a bare header byte.
constexpr int amrToWaveFrameSizes[16] = {13, 14, 16, 18, 20, 21, 27, 32, 6, 7, 6, 6, 1, 1, 1, 1};

bool amrToWaveHasMagic(const QByteArray &data)
{
    // The size test must come first, or memcmp could read past short data.
    return data.size() >= amrToWaveMagicSize && std::memcmp(data.constData(), amrToWaveMagic, amrToWaveMagicSize) == 0;
}

quint32 amrToWaveBigEndian32(const QByteArray &data, qsizetype offset)
{
    // There is no bounds check here: the caller makes sure that four bytes exist at `offset`.
    return qFromBigEndian<quint32>(data.constData() + offset);
}

void amrToWaveAppend32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void amrToWaveAppend16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

// Copies the frame at `position` whose header byte gives its size; 0 when it does not lie
// wholly within the data.
int amrToWaveTakeFrame(const unsigned char *bytes, qsizetype position, qsizetype length,
                       unsigned char frame[AmrToWave::kFrameBufferSize])
{
    // Clearing the buffer keeps bytes of a longer earlier frame from trailing a shorter one. The
    // buffer must hold at least 32 bytes, the largest size in the table.
    std::memset(frame, 0, AmrToWave::kFrameBufferSize);
    if (!bytes || position < 0 || position >= length)
        return 0;
    // The type sits in bits 3 to 6 of the header byte: 0x3C >> 3 is 7, which gives 32 bytes, and
    // 0x04 gives type 0 and 13 bytes.
    const int size = AmrToWave::frameSizeForType((bytes[position] >> 3) & 15);
    if (size > length - position)
        return 0;
    std::memcpy(frame, bytes + position, size);
    return size;
}

// Lets unique_ptr release the decoder on every way out. The module has to stay valid until then.
struct AmrToWaveDecoderExit {
    const VoiceCodecsModule *codecs;
    void operator()(void *state) const { codecs->amrDecoderExit(state); }
};

} // namespace

int AmrToWave::frameSizeForType(int frameType)
{
    // The mask keeps the index within the 16 entries for any argument.
    return amrToWaveFrameSizes[frameType & 15];
}

int AmrToWave::amrFirstFrame(const unsigned char *bytes, qsizetype position, qsizetype length,
                             unsigned char frame[kFrameBufferSize], int *frameSize, unsigned char *headerByte)
{
    const int size = amrToWaveTakeFrame(bytes, position, length, frame);
    // A first frame that is only a header byte is refused here, though amrNextFrame() accepts one
    // later in the stream. The optional outputs are written only on success.
    if (size <= 1)
        return 0;
    if (frameSize)
        *frameSize = size;
    if (headerByte)
        *headerByte = bytes[position];
    return size;
}

int AmrToWave::amrNextFrame(const unsigned char *bytes, qsizetype position, qsizetype length,
                            unsigned char frame[kFrameBufferSize])
{
    return amrToWaveTakeFrame(bytes, position, length, frame);
}

QByteArray AmrToWave::amrExtractFromThreeGP(const QByteArray &data)
{
    // Data that is no container comes back unchanged, and the caller's signature check decides
    // about it.
    if (data.size() <= amrToWaveSmallest3gp || data.mid(4, 4) != "ftyp")
        return data;
    const quint32 ftypSize = amrToWaveBigEndian32(data, 0);
    if (ftypSize < 16 || ftypSize > quint64(data.size()))
        return {};
    qsizetype box = ftypSize;
    // Size and type take 8 bytes, so a shorter remainder cannot be a box.
    while (box + 8 <= data.size()) {
        const quint64 size = amrToWaveBigEndian32(data, box);
        // Sizes below 8 would not get past the box's own header, and 0 would loop forever. This
        // also refuses the special sizes 0 and 1 of the box format.
        if (size < 8 || size > quint64(data.size() - box))
            return {};
        // The first mdat box is taken whole as AMR frames, its 8-byte header replaced by the
        // signature: a box of 40 bytes gives 6 + 32 = 38.
        if (data.mid(box + 4, 4) == "mdat")
            return QByteArray(amrToWaveMagic, amrToWaveMagicSize) + data.mid(box + 8, qsizetype(size) - 8);
        box += qsizetype(size);
    }
    return {};
}

void AmrToWave::waveHeaderWrite(QByteArray &output, int frameCount)
{
    const quint32 dataSize = quint32(frameCount) * kPcmBytesPerFrame;
    output.append("RIFF", 4);
    // The 40 bytes are "WAVE" (4), the format chunk with its header (8 + 20) and the data chunk's
    // header (8). The RIFF size leaves out its own first 8 bytes.
    amrToWaveAppend32(output, dataSize + 40);
    output.append("WAVE", 4);
    output.append("fmt ", 4);
    amrToWaveAppend32(output, 20);
    amrToWaveAppend16(output, 1);      // PCM
    amrToWaveAppend16(output, 1);      // channels
    amrToWaveAppend32(output, 8000);   // samples per second
    // 8000 samples of 2 bytes on one channel; this must change together with the rate, channels or
    // sample width.
    amrToWaveAppend32(output, 16000);  // bytes per second
    amrToWaveAppend16(output, 2);      // block alignment
    amrToWaveAppend16(output, 16);     // bits per sample
    amrToWaveAppend32(output, 0);      // the rest of the 20-byte format chunk
    output.append("data", 4);
    amrToWaveAppend32(output, dataSize);
}

QByteArray AmrToWave::amrDataToWave(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    const QByteArray amr = amrToWaveHasMagic(data) ? data : amrExtractFromThreeGP(data);
    // Catches both data of another kind and a container in which no sound was found.
    if (!amrToWaveHasMagic(amr))
        return {};

    const auto *bytes = reinterpret_cast<const unsigned char *>(amr.constData());
    const qsizetype length = amr.size();
    unsigned char frame[kFrameBufferSize];
    // Checked before the codec module is asked for, so unusable input ends here.
    int size = amrFirstFrame(bytes, amrToWaveMagicSize, length, frame, nullptr, nullptr);
    if (size == 0)
        return {};

    const VoiceCodecsModule *codecs = VoiceCodecs::module();
    if (!codecs)
        return {};
    std::unique_ptr<void, AmrToWaveDecoderExit> decoder(codecs->amrDecoderInit(), AmrToWaveDecoderExit {codecs});
    if (!decoder)
        return {};
    // Each frame's PCM lands straight in its place after the header.
    QByteArray pcm;
    // An estimate based on 13-byte speech frames: 136 bytes reserve room for 11 frames. Smaller
    // frames can exceed it, and resize() then grows the buffer.
    pcm.reserve((length / 13 + 1) * kPcmBytesPerFrame);
    int frames = 0;
    qsizetype position = amrToWaveMagicSize;
    while (size > 0) {
        pcm.resize(qsizetype(frames + 1) * kPcmBytesPerFrame);
        // resize() may move the buffer, so the pointer is taken anew for each frame.
        short *out = reinterpret_cast<short *>(pcm.data() + qsizetype(frames) * kPcmBytesPerFrame);
        // Samples that the decoder leaves untouched stay silent.
        std::memset(out, 0, kPcmBytesPerFrame);
        codecs->amrDecode(decoder.get(), frame, out, 0);
        if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
            // WAVE samples are little-endian, so a big-endian host has to swap them.
            for (int i = 0; i < kSamplesPerFrame; ++i)
                out[i] = qToLittleEndian(out[i]);
        }
        ++frames;
        position += size;
        // Each frame taken is at least one byte long, so the loop advances and ends. A frame cut
        // off at the end gives 0, and the sound decoded before it is kept.
        size = amrNextFrame(bytes, position, length, frame);
    }

    QByteArray wave;
    wave.reserve(kWaveHeaderSize + pcm.size());
    // The header needs the frame count, which is known only after decoding.
    waveHeaderWrite(wave, frames);
    wave.append(pcm);
    return wave;
}
