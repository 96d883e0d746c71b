/*
 * Forwards playback calls to a QMediaPlayer and turns its signals into the plain callbacks
 * onFrame, onStatus, onError and onChanged. Each callback is looked up when its signal arrives, so
 * it can be set after construction and may be left empty.
 */
#include "platform/av/QtMediaPlayback.h"

#include "platform/av/VideoFrameConverter.h"

#include <QAudioOutput>
#include <QImage>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>

namespace platform {

QtMediaPlayback::QtMediaPlayback(bool video)
    : m_output(std::make_unique<QAudioOutput>()), m_player(std::make_unique<QMediaPlayer>())
{
    m_player->setAudioOutput(m_output.get());
    QMediaPlayer *player = m_player.get();
    // Without video there is neither sink nor converter, and onFrame is not called.
    if (video) {
        m_sink = std::make_unique<QVideoSink>();
        m_player->setVideoSink(m_sink.get());
        m_converter = std::make_unique<VideoFrameConverter>(m_sink.get(), [this](const QImage &image) {
            if (onFrame)
                onFrame(image);
        });
    }
    // The player itself is the context object, so the connections end with it. Statuses other than
    // the end and invalid media are passed on as Other.
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player, [this](QMediaPlayer::MediaStatus status) {
        if (!onStatus)
            return;
        if (status == QMediaPlayer::EndOfMedia)
            onStatus(Status::EndOfMedia);
        else if (status == QMediaPlayer::InvalidMedia)
            onStatus(Status::InvalidMedia);
        else
            onStatus(Status::Other);
    });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, [this](QMediaPlayer::Error error) {
        if (onError)
            onError(error != QMediaPlayer::NoError);
    });
    // Carries no values: the listener reads position(), duration() and isPlaying() back. It fires
    // repeatedly during playback because position changes use it too.
    const auto changed = [this] {
        if (onChanged)
            onChanged();
    };
    QObject::connect(player, &QMediaPlayer::playbackStateChanged, player, changed);
    QObject::connect(player, &QMediaPlayer::positionChanged, player, changed);
    QObject::connect(player, &QMediaPlayer::durationChanged, player, changed);
}

QtMediaPlayback::~QtMediaPlayback()
{
    // A conversion under way reads a frame of the pipeline torn down below.
    m_converter.reset();
    // Cuts the callbacks before the stop, which would otherwise call into an owner that may be
    // going away itself.
    m_player->disconnect();
    if (m_sink)
        m_sink->disconnect();
    m_player->stop();
    m_player->setSource(QUrl());
}

void QtMediaPlayback::setSource(const QUrl &url)
{
    m_player->setSource(url);
}

void QtMediaPlayback::play()
{
    m_player->play();
}

void QtMediaPlayback::pause()
{
    m_player->pause();
}

void QtMediaPlayback::stop()
{
    m_player->stop();
}

void QtMediaPlayback::setPosition(qint64 ms)
{
    m_player->setPosition(ms);
}

bool QtMediaPlayback::isPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

bool QtMediaPlayback::atEnd() const
{
    // Tells a clip that ran out from one that was stopped or paused, which isPlaying() cannot do.
    return m_player->mediaStatus() == QMediaPlayer::EndOfMedia;
}

qint64 QtMediaPlayback::position() const
{
    return m_player->position();
}

qint64 QtMediaPlayback::duration() const
{
    return m_player->duration();
}

void QtMediaPlayback::setVolume(float volume)
{
    // Volume belongs to the audio output, not the player, and is a linear factor from 0 to 1.
    m_output->setVolume(volume);
}

float QtMediaPlayback::volume() const
{
    return m_output->volume();
}

} // namespace platform
