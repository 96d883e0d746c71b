#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

class LivePlayerBackend;
class VideoFrameView;

// Plays a live camera stream into a VideoFrameView. rtsp:// addresses go through GStreamer
// (Qt Multimedia), every other address (http, https, rtp, files) through libvlc; both report
// the same states, on the main thread.
//
//   auto *player = new LivePlayer(screen);
//   player->setDrawable(frameView);
//   player->onStateChanged = [](LivePlayer::State state) { ... };
//   player->setMedia(QStringLiteral("rtsp://127.0.0.1:8554/cam"));   // already escaped
//   player->play();
//
// Nothing is reported after stop() has returned or once the player is destroyed.
class LivePlayer : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Opening, Buffering, Playing, Paused, Stopped, Ended, Error };

    explicit LivePlayer(QObject *parent = nullptr);
    ~LivePlayer() override;

    void setDrawable(VideoFrameView *view);
    VideoFrameView *drawable() const;
    // 0 fits the video into the drawable.
    void setScaleFactor(double factor);

    // An escaped address (percent-encoded UTF-8).
    void setMedia(const QString &address);
    QString media() const { return m_media; }
    bool hasMedia() const { return !m_media.isEmpty(); }

    void play();
    void pause();
    void stop();
    bool isPlaying() const;
    State state() const { return m_state; }
    // "libvlc" or "gstreamer" for the media set; empty without one.
    QString backendName() const;

    std::function<void(State)> onStateChanged;

    static QString stateName(State state);

private:
    void backendState(State state);

    QPointer<VideoFrameView> m_view;
    double m_scale = 0;
    QString m_media;
    State m_state = State::Idle;
    std::unique_ptr<LivePlayerBackend> m_backend;
};

// One way of playing a stream; the backend calls its handlers on the main thread.
class LivePlayerBackend {
public:
    virtual ~LivePlayerBackend() = default;
    virtual QString name() const = 0;
    virtual bool setMedia(const QString &address) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Returns once the backend sends nothing more until the next play().
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;

    std::function<void(LivePlayer::State)> stateHandler;
    std::function<void(const class QImage &)> frameHandler;
};

} // namespace platform
