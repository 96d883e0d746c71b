/*
 * Records 16-bit PCM into a WAV file whose samples start after a fixed-size header. Preparing
 * writes that header with a zero length, captured chunks are appended behind it, and stopping
 * rewrites it with the real byte count. Samples arrive through appendPcm between startCapture and
 * stopCapture. A failed write sets a flag that lasts until the stop, which then deletes the file.
 * Metering runs alongside: appended samples raise a pending peak that updateMeters turns into
 * decibels.
 */
#include "platform/av/AudioRecorder.h"

#include "platform/av/AvBackends.h"

#include <QtEndian>

#include <cmath>
#include <cstdlib>

namespace platform {

namespace {
AudioRecorder::Factory &audioRecorderFactory()
{
    static AudioRecorder::Factory factory;
    return factory;
}

void audioRecorderPut32(QByteArray &out, qsizetype offset, quint32 value)
{
    qToLittleEndian(value, out.data() + offset);
}

void audioRecorderPut16(QByteArray &out, qsizetype offset, quint16 value)
{
    qToLittleEndian(value, out.data() + offset);
}
} // namespace

std::unique_ptr<AudioRecorder> AudioRecorder::create(const QString &path, const AudioRecorderSettings &settings)
{
    if (const auto &factory = audioRecorderFactory())
        return factory(path, settings);
    return std::unique_ptr<AudioRecorder>(AvBackends::module().makeMicrophoneRecorder(path, settings));
}

void AudioRecorder::setFactory(Factory factory)
{
    audioRecorderFactory() = std::move(factory);
}

AudioRecorder::AudioRecorder(const QString &path, const AudioRecorderSettings &settings, QObject *parent)
    : QObject(parent), m_path(path), m_settings(settings)
{
    m_settings.channels = qBound(1, m_settings.channels, 2);
    // Written as a negated range so that NaN, which fails both comparisons, also falls back to
    // 11025.
    if (!(m_settings.sampleRate >= 1000.0 && m_settings.sampleRate <= 192000.0))
        m_settings.sampleRate = 11025.0;
}

AudioRecorder::~AudioRecorder() = default;

QByteArray AudioRecorder::header(const AudioRecorderSettings &settings, quint32 dataBytes)
{
    const quint32 rate = quint32(std::lround(settings.sampleRate));
    const quint16 channels = quint16(settings.channels);
    QByteArray out(kHeaderSize, '\0');
    out.replace(0, 4, "RIFF");
    // The RIFF size leaves out its own eight bytes of tag and size: with a 4096-byte header and
    // 1000 data bytes it is 5088.
    audioRecorderPut32(out, 4, quint32(kHeaderSize - 8) + dataBytes);
    out.replace(8, 8, "WAVEfmt ");
    audioRecorderPut32(out, 16, 16);
    audioRecorderPut16(out, 20, 1);
    audioRecorderPut16(out, 22, channels);
    audioRecorderPut32(out, 24, rate);
    audioRecorderPut32(out, 28, rate * channels * 2);
    audioRecorderPut16(out, 32, quint16(channels * 2));
    audioRecorderPut16(out, 34, 16);
    // The filler chunk puts the samples at byte 4096, where readers of the file expect them.
    out.replace(36, 4, "JUNK");
    // The chunks so far fill bytes 0 to 43 and the data tag and size take the last eight, so the
    // filler is 4096 - 8 - 44 = 4044 bytes.
    audioRecorderPut32(out, 40, quint32(kHeaderSize - 8 - 44));
    out.replace(kHeaderSize - 8, 4, "data");
    audioRecorderPut32(out, kHeaderSize - 4, dataBytes);
    return out;
}

bool AudioRecorder::prepareToRecord()
{
    if (m_recording)
        return true;
    m_file.close();
    m_file.setFileName(m_path);
    m_writeFailed = false;
    // Unbuffered: every write of the recording tells whether the disk took it.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    m_pcmBytes = 0;
    if (m_file.write(header(m_settings, 0)) == kHeaderSize)
        return true;
    dropCutFile();
    return false;
}

bool AudioRecorder::record()
{
    if (m_recording)
        return true;
    // A file left open by prepareToRecord is reused; after a stop it is closed, so recording again
    // truncates the previous take.
    if (!m_file.isOpen() && !prepareToRecord())
        return false;
    if (!startCapture())
        return false;
    m_recording = true;
    return true;
}

bool AudioRecorder::stop()
{
    if (!m_recording)
        return false;
    // The flag drops after capture stops, so samples delivered meanwhile still count, and before
    // the header rewrite, whose seek to 0 would make a later append land in the wrong place.
    stopCapture();
    m_recording = false;
    completeHeader();
    m_file.close();
    if (m_writeFailed || m_file.error() != QFileDevice::NoError) {
        // A recording the disk took only in part is no recording: its header would promise
        // samples that are not there.
        dropCutFile();
        return false;
    }
    return true;
}

void AudioRecorder::dropCutFile()
{
    m_file.close();
    QFile::remove(m_path);
}

bool AudioRecorder::deleteRecording()
{
    if (m_recording) {
        stopCapture();
        m_recording = false;
    }
    m_file.close();
    // A file that is already gone counts as deleted.
    return !QFile::exists(m_path) || QFile::remove(m_path);
}

void AudioRecorder::completeHeader()
{
    const QByteArray head = header(m_settings, quint32(m_pcmBytes));
    if (!m_file.seek(0) || m_file.write(head) != head.size())
        m_writeFailed = true;
}

void AudioRecorder::appendPcm(const QByteArray &pcm)
{
    if (!m_recording || pcm.isEmpty())
        return;
    // After a short write nothing more is written: the file is dropped at the stop.
    if (!m_writeFailed && m_file.write(pcm) != pcm.size())
        m_writeFailed = true;
    m_pcmBytes += pcm.size();
    if (!m_settings.meteringEnabled)
        return;
    const int channels = m_settings.channels;
    const qsizetype samples = pcm.size() / 2;
    for (qsizetype i = 0; i < samples; ++i) {
        // Widened to int first, because the absolute value of -32768 does not fit in 16 signed
        // bits.
        const int value = std::abs(int(qFromLittleEndian<qint16>(pcm.constData() + i * 2)));
        // Samples are interleaved: in stereo, even indexes feed channel 0 and odd ones channel 1,
        // so a chunk has to begin with channel 0.
        int &peak = m_pendingPeak[i % channels];
        peak = qMax(peak, value);
    }
}

void AudioRecorder::updateMeters()
{
    for (int channel = 0; channel < 2; ++channel) {
        const int peak = m_pendingPeak[channel];
        // Full scale is 32768, so a peak of 16384 gives about -6 dB; zero has no logarithm and
        // reads as silence.
        m_peakPower[channel] = peak > 0 ? float(20.0 * std::log10(peak / 32768.0)) : kSilencePower;
        m_pendingPeak[channel] = 0;
    }
}

float AudioRecorder::peakPowerForChannel(int channel) const
{
    return channel >= 0 && channel < 2 ? m_peakPower[channel] : kSilencePower;
}

} // namespace platform
