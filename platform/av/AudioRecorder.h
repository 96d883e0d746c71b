#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

struct AudioRecorderSettings {
    double sampleRate = 11025.0;
    int channels = 2;
    bool meteringEnabled = false;
};

// Records the microphone into a file: a 4096-byte header (a WAV header padded with a
// filler chunk, so that the file also plays as WAV) and then interleaved signed 16-bit
// little-endian PCM at the settings' rate and channel count. The app's backend reads the
// default input device (MicrophoneRecorder); tests install a file-fed one with setFactory().
//
//   auto recorder = AudioRecorder::create(path, {11025.0, 2});
//   recorder->prepareToRecord();
//   recorder->record();                  // false: no microphone, nothing records
//   ... recorder->currentTime() ...
//   recorder->stop();                    // true: the file is complete
class AudioRecorder : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kHeaderSize = 4096;
    static constexpr float kSilencePower = -160.0f;

    using Factory = std::function<std::unique_ptr<AudioRecorder>(const QString &path, const AudioRecorderSettings &)>;

    static std::unique_ptr<AudioRecorder> create(const QString &path, const AudioRecorderSettings &settings);
    // Tests: recorders come from `factory` until it is replaced; an empty one restores the
    // microphone.
    static void setFactory(Factory factory);

    ~AudioRecorder() override;

    QString path() const { return m_path; }
    AudioRecorderSettings settings() const { return m_settings; }

    // Creates the file with its header (replacing an older one); false when it cannot.
    bool prepareToRecord();
    // Starts recording (preparing first when needed); false when nothing records.
    bool record();
    // Ends the recording and completes the file; true when the whole recording reached the
    // disk. A recording the disk refused in part (a full disk) leaves no file: false. Nothing
    // happens when not recording (false).
    bool stop();
    bool isRecording() const { return m_recording; }
    // Seconds recorded since record(); 0 when not recording.
    virtual double currentTime() const = 0;
    // Stops and removes the file; true when no file is left.
    bool deleteRecording();

    // Metering (when enabled): the loudest sample per channel since the last update, in
    // decibels of full scale (0 loudest, kSilencePower for silence).
    void updateMeters();
    float peakPowerForChannel(int channel) const;

    // The header of a file holding `dataBytes` of PCM in these settings.
    static QByteArray header(const AudioRecorderSettings &settings, quint32 dataBytes);

protected:
    AudioRecorder(const QString &path, const AudioRecorderSettings &settings, QObject *parent = nullptr);

    // The backend's own start and stop; start answers whether sound is coming.
    virtual bool startCapture() = 0;
    virtual void stopCapture() = 0;
    // Backends hand their converted PCM here: it goes to the file and the meters.
    void appendPcm(const QByteArray &pcm);
    qint64 pcmBytes() const { return m_pcmBytes; }

private:
    void completeHeader();
    void dropCutFile();

    QString m_path;
    AudioRecorderSettings m_settings;
    QFile m_file;
    bool m_recording = false;
    bool m_writeFailed = false;
    qint64 m_pcmBytes = 0;
    int m_pendingPeak[2] = {0, 0};
    float m_peakPower[2] = {kSilencePower, kSilencePower};
};

} // namespace platform
