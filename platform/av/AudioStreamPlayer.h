#pragma once

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

namespace platform {

class MediaPlayback;

// Plays a remote audio file as it streams in (Qt Multimedia): play, stop, volume, the
// time played and the length, and handlers for failure and completion (main thread).
// stop() goes back to the start, so the next play() begins again.
class AudioStreamPlayer : public QObject {
    Q_OBJECT
public:
    explicit AudioStreamPlayer(const QUrl &url, QObject *parent = nullptr);
    ~AudioStreamPlayer() override;

    QUrl url() const { return m_url; }
    void play();
    void stop();
    bool isPlaying() const;
    void setVolume(double volume);
    double volume() const;
    // Seconds played, and the stream's length in seconds (0 until known).
    double progress() const;
    double duration() const;

    std::function<void()> onFailure;
    std::function<void()> onCompletion;

private:
    QUrl m_url;
    std::unique_ptr<MediaPlayback> m_player;
    bool m_failed = false;
};

} // namespace platform
