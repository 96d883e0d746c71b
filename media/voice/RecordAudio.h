#pragma once

// Plays notice clips from memory and tells its delegate when playback starts and stops;
// also converts AMR clips to WAV and holds a recorder that no screen starts.
//
//   m_recordAudio = new RecordAudio(this);
//   m_recordAudio->setDelegate(this);       // RecordStatus: 0 playing, 1 stopped, 2 undecodable
//   m_voiceCache->playClip(url, m_recordAudio);
//
// A clip that does not start is tried once more unless forRecord is set; the failed first
// attempt sets it, and it stays set until the caller sets it again.

#include "platform/av/AudioRecorder.h"
#include "platform/av/SoundPlayer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class RecordAudioDelegate;

namespace platform {
class Timer;
}

class RecordAudio : public QObject {
    Q_OBJECT
public:
    explicit RecordAudio(QObject *parent = nullptr);
    ~RecordAudio() override;

    // A second call while a clip plays stops it. `cachedPath`, when given, is the voice
    // cache's file the bytes came from: a clip that cannot be played is removed from the
    // cache so that the next tap fetches it again.
    void play(const QByteArray &data, const QString &cachedPath = {});
    void stopPlay();

    bool forRecord() const { return m_forRecord; }
    void setForRecord(bool forRecord) { m_forRecord = forRecord; }
    RecordAudioDelegate *delegate() const { return m_delegate; }
    void setDelegate(RecordAudioDelegate *delegate) { m_delegate = delegate; }
    QString error() const { return m_error; }
    platform::SoundPlayer *avPlayer() const { return m_avPlayer.get(); }

    // The clip's length in seconds as the player reads it; 0 when it cannot be decoded.
    static double getAudioTime(const QByteArray &data);
    // WAV data of an AMR clip (empty for none or an undecodable one).
    static QByteArray decodeAmr(const QByteArray &data);

    // The recorder: 8000 Hz mono 16-bit PCM into the temporary folder, reporting its level
    // through recordVolumn on every turn of the event loop.
    void startRecord();
    QUrl stopRecord();
    platform::AudioRecorder *recorder() const { return m_recorder.get(); }

private:
    void attempt(bool second);
    void onStarted();
    void onCouldNotStart(bool second);
    void report(int status);
    void detectionVoice();

    platform::SoundPlayerPtr m_avPlayer;
    QString m_error;
    bool m_forRecord = false;
    bool m_playing = false;
    QByteArray m_data;
    QString m_cachedPath;
    RecordAudioDelegate *m_delegate = nullptr;

    std::unique_ptr<platform::AudioRecorder> m_recorder;
    QUrl m_recordedTmpFile;
    platform::Timer *m_timer = nullptr;
};
