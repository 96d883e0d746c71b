/*
 * Imitates a recording: starting only notes the clock, and the prepared sound arrives in one piece
 * when capture stops.
 */
#include "platform/av/FileFedRecorder.h"

#include <QFile>

namespace platform {

FileFedRecorder::FileFedRecorder(const QString &path, const AudioRecorderSettings &settings, const QString &pcmPath,
                                 Clock clock, QObject *parent)
    : AudioRecorder(path, settings, parent), m_pcmPath(pcmPath), m_clock(std::move(clock))
{
}

double FileFedRecorder::currentTime() const
{
    // Started at clock 5.0 and asked at 7.5, this gives 2.5; without a clock it stays 0.
    return isRecording() && m_clock ? m_clock() - m_startedAt : 0.0;
}

bool FileFedRecorder::startCapture()
{
    m_startedAt = m_clock ? m_clock() : 0.0;
    return true;
}

void FileFedRecorder::stopCapture()
{
    QFile pcm(m_pcmPath);
    if (pcm.open(QIODevice::ReadOnly))
        appendPcm(pcm.readAll());
}

} // namespace platform
