/*
 * Synthesises short sine-wave tunes, encodes them as MP3 with LAME and hands them out by path. mp3
 * looks the path up in the fixed clip list, and encodeTune makes the bytes on the first request.
 * They then stay in a static table for the life of the process.
 */
#include "tools/devserver/SampleClips.h"

#include <lame/lame.h>

#include <QHash>

#include <cmath>
#include <mutex>
#include <vector>

namespace devserver {

namespace {

constexpr int sampleClipsRate = 11025;
constexpr double sampleClipsNoteSeconds = 0.25;
// A pentatonic walk, so each clip sounds like a little tune.
constexpr int sampleClipsSteps[] = {0, 2, 4, 7, 9, 7, 4, 2, 0, 4, 7, 12, 9, 7, 4, 0};

std::vector<short> sampleClipsSamples(double seconds, int baseNote)
{
    const auto total = size_t(seconds * sampleClipsRate);
    // A quarter second is 2756.25 samples, cut to 2756, so the 16 steps repeat after about four
    // seconds.
    const auto perNote = size_t(sampleClipsNoteSeconds * sampleClipsRate);
    std::vector<short> samples(total);
    double phase = 0;
    for (size_t i = 0; i < total; ++i) {
        const size_t note = i / perNote;
        // Semitones count from 220 Hz: step 12 on base note 0 gives 440 Hz, and a negative base
        // note goes lower.
        const int semitone = baseNote + sampleClipsSteps[note % std::size(sampleClipsSteps)];
        const double frequency = 220.0 * std::pow(2.0, semitone / 12.0);
        // The phase is accumulated rather than computed from i, so the wave stays continuous when
        // the frequency changes.
        phase += 2 * M_PI * frequency / sampleClipsRate;
        // Each note fades in and out, so notes do not click into each other.
        const double within = double(i % perNote) / double(perNote);
        // The ramps cover the first and last tenth of a note. The factor 9000 keeps peaks well
        // inside the range of short.
        const double envelope = std::min(1.0, within * 10) * std::min(1.0, (1 - within) * 10);
        samples[i] = short(std::sin(phase) * envelope * 9000);
    }
    return samples;
}

} // namespace

const QList<SampleClips::Clip> &SampleClips::clips()
{
    // Two clips share the file name voice.mp3 in different folders, with different tunes.
    static const QList<Clip> list = {
        {QStringLiteral("/voice/notice/voice.mp3"), 3.0, 0},
        {QStringLiteral("/voice/comment/voice.mp3"), 5.0, 7},
        {QStringLiteral("/voice/notice/morning.mp3"), 2.0, 4},
        {QStringLiteral("/voice/comment/song-practice.mp3"), 12.0, 2},
        {QStringLiteral("/voice/reply/thanks.mp3"), 8.0, 5},
        {QStringLiteral("/voice/moment/story.mp3"), 20.0, -3},
        {QStringLiteral("/audio/song.mp3"), 30.0, 0},
    };
    return list;
}

QByteArray SampleClips::encodeTune(double seconds, int baseNote)
{
    const std::vector<short> samples = sampleClipsSamples(seconds, baseNote);
    lame_global_flags *lame = lame_init();
    if (!lame)
        return {};
    lame_set_in_samplerate(lame, sampleClipsRate);
    // Input and output rates are equal, so LAME does not resample.
    lame_set_out_samplerate(lame, sampleClipsRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, 32);
    lame_set_bWriteVbrTag(lame, 0);
    QByteArray out;
    if (lame_init_params(lame) >= 0) {
        // Room for LAME's worst case of 1.25 bytes per sample plus 7200: a 3-second clip has 33075
        // samples and gets 48543 bytes.
        std::vector<unsigned char> buffer(samples.size() * 5 / 4 + 7200);
        const int written = lame_encode_buffer(lame, samples.data(), samples.data(), int(samples.size()),
                                               buffer.data(), int(buffer.size()));
        if (written >= 0)
            out.append(reinterpret_cast<const char *>(buffer.data()), written);
        // LAME holds back samples until flushed, so without this the clip would lose its end. The
        // buffer can be reused because its bytes are already copied to out; a negative count is an
        // error and adds nothing.
        const int flushed = lame_encode_flush(lame, buffer.data(), int(buffer.size()));
        if (flushed >= 0)
            out.append(reinterpret_cast<const char *>(buffer.data()), flushed);
    }
    lame_close(lame);
    return out;
}

QByteArray SampleClips::mp3(const QString &path)
{
    static std::mutex lock;
    static QHash<QString, QByteArray> made;
    // Held while encoding too, so simultaneous requests for one clip encode it once, and requests
    // for other clips wait.
    std::lock_guard guard(lock);
    if (const auto it = made.constFind(path); it != made.constEnd())
        return *it;
    for (const Clip &clip : clips()) {
        if (clip.path == path) {
            const QByteArray bytes = encodeTune(clip.seconds, clip.baseNote);
            made.insert(path, bytes);
            return bytes;
        }
    }
    // Unknown paths are not remembered, so the table cannot outgrow the clip list.
    return {};
}

} // namespace devserver
