#pragma once

// Plays a cached voice file and animates its CustomVoiceView while it plays. One per
// screen, for the screen's life; VoiceCache::playClip() hands it each tapped clip.
//
// play() toggles: a tap on the playing clip stops it (the view drops out, the player
// stays paused), and the next tap, finding another view, starts the clip from its start.
// A file that cannot be read or decoded never animates: the view shows its idle image.

#include "media/voice/CustomVoiceView.h"
#include "platform/av/SoundPlayer.h"

#include <QObject>
#include <QPointer>
#include <QString>


class AudioPlayer : public QObject {
    Q_OBJECT
public:
    explicit AudioPlayer(QObject *parent = nullptr);
    ~AudioPlayer() override;

    QString pathString() const { return m_pathString; }
    void setPathString(const QString &path) { m_pathString = path; }
    CustomVoiceView *voiceView() const { return m_voiceView; }
    void setVoiceView(CustomVoiceView *view) { m_voiceView = view; }
    // 0 green waves, idle "parentVoice.png"; 1 white waves, idle "voice_play.png";
    // 2 white waves, idle "voice_play_white.png".
    int imageType() const { return m_imageType; }
    void setImageType(int type) { m_imageType = type; }
    platform::SoundPlayer *avPlay() const { return m_avPlay.get(); }

    void play();
    void stop();
    void stopPlay();
    void startPlay();
    bool isProcessing() const;

    static QString idleImageName(int imageType);
    static QString waveImageFormat(int imageType);

private:
    void unplayable();

    QString m_pathString;
    QPointer<CustomVoiceView> m_voiceView;
    int m_imageType = 0;
    platform::SoundPlayerPtr m_avPlay;
};
