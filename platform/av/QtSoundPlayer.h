#pragma once

#include "platform/av/SoundPlayer.h"

#include <QMediaPlayer>
#include <QTemporaryFile>

class QAudioOutput;

namespace platform {

// SoundPlayer on Qt Multimedia. The bytes reach the media player through a private
// temporary file: the GStreamer backend reads a file where it never gets going on a
// QIODevice. Without a sound card the backend still plays clips through to their end.
class QtSoundPlayer : public SoundPlayer {
    Q_OBJECT
public:
    explicit QtSoundPlayer(const QByteArray &data, QObject *parent = nullptr);
    ~QtSoundPlayer() override;

    bool prepareToPlay() override;
    bool play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override;
    void setVolume(float volume) override;
    float volume() const override;
    double duration() const override;
    double loadDuration() override;

private:
    void onStatus(QMediaPlayer::MediaStatus status);
    void onError();
    void noteStartedIfPlaying();

    QByteArray m_data;
    QTemporaryFile m_file;
    QMediaPlayer *m_player;
    QAudioOutput *m_output;
    bool m_sourceSet = false;
    bool m_failed = false;
    bool m_startPending = false;
    bool m_ended = false;
};

} // namespace platform
