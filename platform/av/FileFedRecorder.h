#pragma once

#include "platform/av/AudioRecorder.h"

#include <functional>

namespace platform {

// An AudioRecorder for tests: no device; stopping copies a prepared PCM file (already in
// the recording's format) after the header, and the recorded time comes from the test's 
// clock (seconds). Its meters see the PCM once it is copied.
//
//   double now = 0;
//   AudioRecorder::setFactory([&](const QString &path, const AudioRecorderSettings &s) {
//       return std::make_unique<FileFedRecorder>(path, s, pcmPath, [&] { return now; });
//   });
class FileFedRecorder : public AudioRecorder {
    Q_OBJECT
public:
    using Clock = std::function<double()>;

    FileFedRecorder(const QString &path, const AudioRecorderSettings &settings, const QString &pcmPath, Clock clock,
                    QObject *parent = nullptr);

    double currentTime() const override;

protected:
    bool startCapture() override;
    void stopCapture() override;

private:
    QString m_pcmPath;
    Clock m_clock;
    double m_startedAt = 0;
};

} // namespace platform
