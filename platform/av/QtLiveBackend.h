/*
 * Declares the live stream backend, which is a QObject so that it can own the Qt media objects and
 * receive their signals.
 */
#pragma once

#include "platform/av/LivePlayer.h"

class QAudioOutput;
class QMediaPlayer;
class QVideoSink;

namespace platform {

class VideoFrameConverter;

// Live streams through Qt Multimedia's GStreamer backend (the one with an RTSP client).
class QtLiveBackend : public QObject, public LivePlayerBackend {
    Q_OBJECT
public:
    QtLiveBackend();
    ~QtLiveBackend() override;

    QString name() const override { return QStringLiteral("gstreamer"); }
    bool setMedia(const QString &address) override;
    void play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override;

private:
    void report(LivePlayer::State state);
    void onStatus();

    QMediaPlayer *m_player;
    QAudioOutput *m_output;
    QVideoSink *m_sink;
    // Also a child of this object, but deleted by hand first in the destructor.
    VideoFrameConverter *m_converter = nullptr;
    // The state last reported, against which repeats are dropped.
    LivePlayer::State m_last = LivePlayer::State::Idle;
};

} // namespace platform
