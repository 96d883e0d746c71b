#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <vector>

namespace platform {

// Turns what an input device delivers (any rate, channel count and sample format Qt
// offers) into interleaved signed 16-bit little-endian PCM at the recording's rate and
// channel count. Feed it the device's chunks in order: resampling carries over from one
// chunk to the next, so a recording fed in pieces is the same as one fed whole.
class PcmConverter {
public:
    PcmConverter(const QAudioFormat &input, int outputRate, int outputChannels);

    QByteArray convert(const QByteArray &chunk);
    // The input needs no conversion at all.
    bool isPassThrough() const { return m_passThrough; }

private:
    float sampleAt(const char *frame, int channel) const;

    QAudioFormat m_input;
    int m_outRate;
    int m_outChannels;
    bool m_passThrough;
    double m_step;
    // Position of the next output frame, counted in input frames from m_previous (index 0).
    double m_position = 1.0;
    std::vector<float> m_previous;
    bool m_havePrevious = false;
    QByteArray m_partial;  // bytes of an input frame cut between chunks
};

} // namespace platform
