/*
 * Checks the sound recording path: conversion of device PCM to 16-bit samples at the recording
 * rate, the fixed-size WAV header, and the recorders that put the two in a file. Converter and
 * header are tested on computed data. The file-fed recorder is then run through a factory with a
 * prepared PCM file and a hand-set clock, so times, levels and file contents are exact. The
 * factory is global: a test that sets one must clear it, because the microphone test relies on the
 * default.
 */
#include "platform/av/AudioRecorder.h"
#include "platform/av/FileFedRecorder.h"
#include "platform/av/MicrophoneRecorder.h"
#include "platform/av/PcmConverter.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Writes two bytes per sample, low byte first whatever the host's byte order: {1, -1} becomes 01
// 00 FF FF.
QByteArray int16Pcm(const std::vector<qint16> &samples)
{
    QByteArray out(qsizetype(samples.size() * 2), '\0');
    for (size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian(samples[i], out.data() + i * 2);
    return out;
}

// Inverse of int16Pcm(). An odd last byte is dropped by the division.
std::vector<qint16> int16Samples(const QByteArray &pcm)
{
    std::vector<qint16> out(size_t(pcm.size() / 2));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = qFromLittleEndian<qint16>(pcm.constData() + i * 2);
    return out;
}

QAudioFormat pcmFormat(int rate, int channels, QAudioFormat::SampleFormat sampleFormat)
{
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    format.setSampleFormat(sampleFormat);
    return format;
}

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(PcmConverter, ConvertsDeviceFormatsToTheRecordingFormat)
{
    // A ramp of 2400 frames; each case's device format carries the same ramp.
    const int frames = 2400;
    // Left carries i * 10 and right its negative. The last value is 23990, within the 16-bit
    // range, so the ramp does not wrap.
    QByteArray mono16, stereoFloat, stereo16;
    for (int i = 0; i < frames; ++i) {
        const qint16 v = qint16(i * 10);
        mono16 += int16Pcm({v});
        stereo16 += int16Pcm({v, qint16(-v)});
        const float f[2] = {v / 32768.0f, -v / 32768.0f};
        stereoFloat.append(reinterpret_cast<const char *>(f), 8);
    }
    const struct {
        const char *name;
        QAudioFormat format;
        QByteArray input;
        int outChannels;
        int expectedFrames;
    } cases[] = {
        {"same format", pcmFormat(11025, 2, QAudioFormat::Int16), stereo16, 2, frames},
        {"half the rate, mono to stereo", pcmFormat(22050, 1, QAudioFormat::Int16), mono16, 2, frames / 2},
        {"float at four times the rate", pcmFormat(44100, 2, QAudioFormat::Float), stereoFloat, 2, frames / 4},
        {"stereo to mono", pcmFormat(11025, 2, QAudioFormat::Int16), stereo16, 1, frames},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        platform::PcmConverter whole(c.format, 11025, c.outChannels);
        const QByteArray once = whole.convert(c.input);
        // Dropping to a lower rate may round at the end, so one frame more or less is accepted:
        // 2400 frames at 44100 give about 600 at 11025.
        EXPECT_NEAR(once.size() / (2 * c.outChannels), c.expectedFrames, 1);
        // Fed in uneven pieces (frames cut between chunks) the result is the same.
        platform::PcmConverter pieces(c.format, 11025, c.outChannels);
        QByteArray joined;
        // 999 is odd while frames here are 2, 4 or 8 bytes, so the first cut already falls inside
        // a frame and the converter has to carry the rest over.
        for (qsizetype at = 0; at < c.input.size(); at += 999)
            joined += pieces.convert(c.input.mid(at, 999));
        EXPECT_TRUE(joined == once);
        const auto samples = int16Samples(once);
        const double ratio = double(c.format.sampleRate()) / 11025;
        for (size_t f = 0; f + 1 < samples.size() / c.outChannels; f += 97) {
            // Output frame f lies at input frame f * ratio, and the ramp climbs 10 per frame. At
            // 44100 the ratio is 4, so frame 97 should read 388 * 10 = 3880; the tolerance of 12
            // is a little over one step.
            const double expectedLeft = std::round(f * ratio) * 10;
            const double left = samples[f * c.outChannels];
            if (c.outChannels == 2) {
                EXPECT_NEAR(left, expectedLeft, 12) << f;
                const double right = samples[f * 2 + 1];
                // Mono input lands on both sides; stereo keeps its right side.
                EXPECT_NEAR(right, c.format.channelCount() == 1 ? left : -left, 1) << f;
            } else {
                EXPECT_NEAR(left, 0, 1) << f;  // the two sides cancel
            }
        }
    }
    EXPECT_TRUE(platform::PcmConverter(pcmFormat(11025, 2, QAudioFormat::Int16), 11025, 2).isPassThrough());
}

TEST(AudioRecorder, HeaderPutsTheSamplesAtByte4096AndReadsAsWav)
{
    const QByteArray head = platform::AudioRecorder::header({11025.0, 2, false}, 44100);
    ASSERT_EQ(head.size(), 4096);
    EXPECT_EQ(head.left(4), "RIFF");
    // The RIFF length leaves out its own first 8 bytes: 4096 - 8 + 44100 = 48188.
    EXPECT_EQ(qFromLittleEndian<quint32>(head.constData() + 4), 4088u + 44100u);
    EXPECT_EQ(head.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(qFromLittleEndian<quint16>(head.constData() + 22), 2u);
    EXPECT_EQ(qFromLittleEndian<quint32>(head.constData() + 24), 11025u);
    // This 44100 is the byte rate, 11025 frames of 2 channels of 2 bytes, and equals the data
    // length passed in only by coincidence.
    EXPECT_EQ(qFromLittleEndian<quint32>(head.constData() + 28), 44100u);
    EXPECT_EQ(qFromLittleEndian<quint16>(head.constData() + 32), 4u);
    EXPECT_EQ(qFromLittleEndian<quint16>(head.constData() + 34), 16u);
    // The filler chunk ends exactly where the data chunk's header begins.
    EXPECT_EQ(head.mid(36, 4), "JUNK");
    // The filler's content starts at byte 44, so its length is 4044.
    EXPECT_EQ(44 + qFromLittleEndian<quint32>(head.constData() + 40), 4088u);
    EXPECT_EQ(head.mid(4088, 4), "data");
    EXPECT_EQ(qFromLittleEndian<quint32>(head.constData() + 4092), 44100u);
}

TEST(FileFedRecorder, RecordsThePreparedPcmAndTheClocksTime)
{
    QTemporaryDir dir;
    const QString pcmPath = dir.filePath(QStringLiteral("speech.pcm"));
    // Four stereo frames. Left is 0, 16384, -32768, 100 and right is 0, -16384, 8192, 100, which
    // gives the peaks checked below.
    const QByteArray pcm = int16Pcm({0, 0, 16384, -16384, -32768, 8192, 100, 100});
    QFile source(pcmPath);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(pcm);
    source.close();

    // The recorder reads this variable through the lambda, so assigning to it moves the recorder's
    // time without waiting.
    double now = 100.0;
    platform::AudioRecorder::setFactory([&](const QString &path, const platform::AudioRecorderSettings &settings) {
        return std::make_unique<platform::FileFedRecorder>(path, settings, pcmPath, [&] { return now; });
    });
    const QString path = dir.filePath(QStringLiteral("downloadFile.caf"));
    auto recorder = platform::AudioRecorder::create(path, {11025.0, 2, true});
    EXPECT_EQ(recorder->currentTime(), 0.0);
    ASSERT_TRUE(recorder->prepareToRecord());
    ASSERT_TRUE(recorder->record());
    now = 102.5;
    EXPECT_DOUBLE_EQ(recorder->currentTime(), 2.5);
    recorder->stop();
    EXPECT_EQ(recorder->currentTime(), 0.0);
    // The header must state the final data length, here 16 bytes. The prepared samples are in the
    // file in full, although the clock ran for 2.5 seconds.
    EXPECT_TRUE(readAll(path) == platform::AudioRecorder::header(recorder->settings(), quint32(pcm.size())) + pcm);
    recorder->updateMeters();
    EXPECT_NEAR(recorder->peakPowerForChannel(0), 0.0, 0.01);                          // -32768 on the left
    EXPECT_NEAR(recorder->peakPowerForChannel(1), 20 * std::log10(16384 / 32768.0), 0.01);  // -6 dB on the right
    // The levels cover what came in since the last update, so a second call without new samples
    // reports silence.
    recorder->updateMeters();
    EXPECT_EQ(recorder->peakPowerForChannel(0), platform::AudioRecorder::kSilencePower);

    // A second recording replaces the first; deleting it leaves no file.
    ASSERT_TRUE(recorder->record());
    // Just the header is there right after record(): the old samples are gone and new ones are not
    // yet written.
    EXPECT_EQ(readAll(path).size(), 4096);
    EXPECT_TRUE(recorder->deleteRecording());
    EXPECT_FALSE(QFile::exists(path));
    // Removes the factory, which refers to this test's local variables.
    platform::AudioRecorder::setFactory({});
}

TEST(MicrophoneRecorder, WithoutAnInputDeviceNothingRecords)
{
    if (!QMediaDevices::audioInputs().isEmpty())
        GTEST_SKIP() << "this machine has a microphone";
    QTemporaryDir dir;
    auto recorder = platform::AudioRecorder::create(dir.filePath(QStringLiteral("r.caf")), {});
    // Shows that create() falls back to the microphone recorder when no factory is set.
    ASSERT_NE(dynamic_cast<platform::MicrophoneRecorder *>(recorder.get()), nullptr);
    EXPECT_FALSE(recorder->record());
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->currentTime(), 0.0);
}
