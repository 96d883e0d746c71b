/*
 * Pulls sound from the default input whenever its device signals readyRead, converts it and hands
 * it to appendPcm(). The source, its device and the converter are created together when capture
 * starts and released together in stopCapture(), which also cleans up after a failed start.
 */
#include "platform/av/MicrophoneRecorder.h"

#include <QAudioSource>
#include <QMediaDevices>

#include <cmath>

namespace platform {

MicrophoneRecorder::MicrophoneRecorder(const QString &path, const AudioRecorderSettings &settings, QObject *parent)
    : AudioRecorder(path, settings, parent)
{
}

MicrophoneRecorder::~MicrophoneRecorder()
{
    // Must happen here: once the base destructor runs, a virtual call no longer reaches this
    // class's stopCapture().
    stop();
}

double MicrophoneRecorder::currentTime() const
{
    if (!isRecording())
        return 0.0;
    // Time follows from the bytes, 2 per sample: at 11025 Hz and 2 channels a second takes 44100,
    // so 88200 bytes give 2.0.
    return double(pcmBytes()) / (settings().sampleRate * settings().channels * 2);
}

bool MicrophoneRecorder::startCapture()
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return false;
    QAudioFormat wanted;
    wanted.setSampleRate(int(std::lround(settings().sampleRate)));
    wanted.setChannelCount(settings().channels);
    wanted.setSampleFormat(QAudioFormat::Int16);
    const QAudioFormat format = device.isFormatSupported(wanted) ? wanted : device.preferredFormat();
    m_converter = std::make_unique<PcmConverter>(format, wanted.sampleRate(), wanted.channelCount());
    m_source = new QAudioSource(device, format, this);
    m_device = m_source->start();
    if (!m_device || m_source->error() != QAudio::NoError) {
        stopCapture();
        return false;
    }
    connect(m_device, &QIODevice::readyRead, this, &MicrophoneRecorder::readAvailable);
    return true;
}

void MicrophoneRecorder::readAvailable()
{
    if (m_device && m_converter)
        appendPcm(m_converter->convert(m_device->readAll()));
}

void MicrophoneRecorder::stopCapture()
{
    if (m_source) {
        // Takes what is still buffered, which needs the device and the converter, so it precedes
        // their release.
        readAvailable();
        m_source->stop();
        delete m_source;
    }
    m_source = nullptr;
    m_device = nullptr;
    m_converter.reset();
}

} // namespace platform
