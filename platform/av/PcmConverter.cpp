/*
 * Resamples by linear interpolation over a window of floats: the previous chunk's last frame
 * followed by the new chunk's frames. Between calls convert() carries the bytes of a cut frame,
 * that last frame and the read position, so one instance serves one stream.
 */
#include "platform/av/PcmConverter.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace platform {

PcmConverter::PcmConverter(const QAudioFormat &input, int outputRate, int outputChannels)
    : m_input(input), m_outRate(qMax(1, outputRate)), m_outChannels(qBound(1, outputChannels, 2))
{
    m_passThrough = input.sampleFormat() == QAudioFormat::Int16 && input.sampleRate() == m_outRate
                    && input.channelCount() == m_outChannels && Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    // Input frames per output frame: 48000 to 16000 gives 3. It must stay above zero, or the loop
    // in convert() would never end.
    m_step = input.sampleRate() > 0 ? double(input.sampleRate()) / m_outRate : 1.0;
    m_previous.assign(m_outChannels, 0.0f);
}

// Scales integer samples to -1..1, with 128 as the midpoint of unsigned bytes, and passes floats
// through. memcpy is used because the sample may lie at an unaligned address.
float PcmConverter::sampleAt(const char *frame, int channel) const
{
    const char *p = frame + channel * m_input.bytesPerSample();
    switch (m_input.sampleFormat()) {
    case QAudioFormat::UInt8:
        return (static_cast<unsigned char>(*p) - 128) / 128.0f;
    case QAudioFormat::Int16: {
        qint16 v;
        std::memcpy(&v, p, 2);
        return v / 32768.0f;
    }
    case QAudioFormat::Int32: {
        qint32 v;
        std::memcpy(&v, p, 4);
        return float(v / 2147483648.0);
    }
    case QAudioFormat::Float: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    default:
        return 0.0f;
    }
}

QByteArray PcmConverter::convert(const QByteArray &chunk)
{
    if (m_passThrough)
        return chunk;
    const int frameBytes = m_input.bytesPerFrame();
    const int inChannels = m_input.channelCount();
    if (frameBytes <= 0 || inChannels <= 0)
        return {};
    const QByteArray data = m_partial + chunk;
    const qsizetype frames = data.size() / frameBytes;
    // With 4-byte frames, 10 bytes give 2 frames and leave 2 bytes for the next call.
    m_partial = data.mid(frames * frameBytes);

    // The chunk's frames in the output's channels, after the previous chunk's last frame.
    std::vector<float> mixed(size_t(frames + 1) * m_outChannels);
    for (int c = 0; c < m_outChannels; ++c)
        mixed[c] = m_previous[c];
    for (qsizetype f = 0; f < frames; ++f) {
        const char *frame = data.constData() + f * frameBytes;
        float *out = &mixed[size_t(f + 1) * m_outChannels];
        // Mono averages the first two channels; input channels beyond the second are ignored.
        if (m_outChannels == 1) {
            out[0] = inChannels == 1 ? sampleAt(frame, 0) : (sampleAt(frame, 0) + sampleAt(frame, 1)) / 2.0f;
        } else {
            out[0] = sampleAt(frame, 0);
            out[1] = sampleAt(frame, inChannels > 1 ? 1 : 0);
        }
    }
    if (frames == 0)
        return {};
    if (!m_havePrevious) {
        // Nothing came before: the first frame stands in for its predecessor.
        for (int c = 0; c < m_outChannels; ++c)
            mixed[c] = mixed[size_t(m_outChannels) + c];
        m_havePrevious = true;
    }

    QByteArray out;
    out.reserve(qsizetype(frames / m_step + 2) * m_outChannels * 2);
    // With step 3 and four frames, starting at 1, output is taken at 1 and 4. The position ends at
    // 7 and becomes 3 for the next chunk, whose third frame is the seventh overall.
    while (m_position <= double(frames)) {
        const auto index = qsizetype(std::floor(m_position));
        const double fraction = m_position - double(index);
        for (int c = 0; c < m_outChannels; ++c) {
            const float a = mixed[size_t(index) * m_outChannels + c];
            // At index == frames no next frame exists; the fraction is 0 there, so the sample
            // stands alone.
            const float b = index < frames ? mixed[size_t(index + 1) * m_outChannels + c] : a;
            const double value = (a + (b - a) * fraction) * 32768.0;
            char bytes[2];
            // Full scale 1.0 becomes 32768, one above the 16-bit maximum, hence the clamp.
            qToLittleEndian(qint16(qBound(-32768.0, std::round(value), 32767.0)), bytes);
            out.append(bytes, 2);
        }
        m_position += m_step;
    }
    m_position -= double(frames);
    for (int c = 0; c < m_outChannels; ++c)
        m_previous[c] = mixed[size_t(frames) * m_outChannels + c];
    return out;
}

} // namespace platform
