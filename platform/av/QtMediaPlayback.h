#pragma once

#include "platform/av/MediaPlayback.h"

#include <memory>

class QAudioOutput;
class QMediaPlayer;
class QVideoSink;

namespace platform {

class VideoFrameConverter;

// MediaPlayback on QMediaPlayer (part of the av backends' library).
class QtMediaPlayback final : public MediaPlayback {
public:
    explicit QtMediaPlayback(bool video);
    ~QtMediaPlayback() override;

    void setSource(const QUrl &url) override;
    void play() override;
    void pause() override;
    void stop() override;
    void setPosition(qint64 ms) override;
    bool isPlaying() const override;
    bool atEnd() const override;
    qint64 position() const override;
    qint64 duration() const override;
    void setVolume(float volume) override;
    float volume() const override;

private:
    // Declared so that the player goes first.
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QMediaPlayer> m_player;
    // Frames become images off the main thread (see VideoFrameConverter); gone first.
    std::unique_ptr<VideoFrameConverter> m_converter;
};

} // namespace platform
