#pragma once

#include "platform/av/SoundPlayer.h"

#include <QList>
#include <QPointer>
#include <QStringList>

namespace platform {

// A SoundPlayer without sound for tests: it records what was asked of it, decides from
// its bytes whether they decode, starts (after play(), from the event loop) when they do
// and reports a decode error when they do not; a test ends the clip with finish().
//
//   RecordingSoundPlayer::install();        // every SoundPlayer::create() makes one
//   ... RecordingSoundPlayer::last()->finish();
//   RecordingSoundPlayer::uninstall();
class RecordingSoundPlayer : public SoundPlayer {
    Q_OBJECT
public:
    explicit RecordingSoundPlayer(const QByteArray &data, QObject *parent = nullptr);

    static void install();
    static void uninstall();
    // Bytes that start with this decode; any other bytes do not (default "ID3", an MP3's tag).
    static void setDecodablePrefix(const QByteArray &prefix);
    // The length every decodable clip reports (default 2.5 s).
    static void setClipDuration(double seconds);
    // Players made since install(), oldest first (null once deleted).
    static QList<QPointer<RecordingSoundPlayer>> made();
    static RecordingSoundPlayer *last();

    bool prepareToPlay() override;
    bool play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override { return m_playing; }
    void setVolume(float volume) override;
    float volume() const override { return m_volume; }
    double duration() const override;
    double loadDuration() override { return duration(); }

    // Test drivers: the clip plays to its end; the data fails to decode during playback.
    void finish();
    void failDecoding();

    QByteArray data() const { return m_data; }
    bool decodable() const;
    // "prepare", "volume 1", "play", "pause", "stop", in order.
    QStringList calls() const { return m_calls; }
    // Seconds into the clip where the last play() started (0 after stop() or the end).
    double startedAt() const { return m_startedAt; }

private:
    QByteArray m_data;
    QStringList m_calls;
    float m_volume = 1.0f;
    bool m_playing = false;
    bool m_failed = false;
    // Pretend position: the clip is "half played" when paused.
    double m_position = 0;
    double m_startedAt = 0;
};

} // namespace platform
