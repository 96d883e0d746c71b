#pragma once

#include "platform/av/AudioRecorder.h"
#include "platform/av/PcmConverter.h"

#include <memory>

class QAudioSource;
class QIODevice;

namespace platform {

// AudioRecorder on the default input device through QAudioSource. A device that does
// not offer the recording's format records in its own, converted as it arrives. With no
// input device (or one that fails to open) record() answers false.
class MicrophoneRecorder : public AudioRecorder {
    Q_OBJECT
public:
    MicrophoneRecorder(const QString &path, const AudioRecorderSettings &settings, QObject *parent = nullptr);
    ~MicrophoneRecorder() override;

    double currentTime() const override;

protected:
    bool startCapture() override;
    void stopCapture() override;

private:
    void readAvailable();

    QAudioSource *m_source = nullptr;
    QIODevice *m_device = nullptr;
    std::unique_ptr<PcmConverter> m_converter;
};

} // namespace platform
