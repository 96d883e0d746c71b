/*
 * Drives a QMediaPlayer for a live stream and boils its signals down to one state. Media status
 * and playback state changes both lead to onStatus(), which reads the two together and passes the
 * result to report(); errors go to report() directly. Pictures take a separate path, from the sink
 * through the converter to frameHandler.
 */
#include "platform/av/QtLiveBackend.h"

#include "platform/av/VideoFrameConverter.h"

#include <QAudioOutput>
#include <QImage>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace platform {

using State = LivePlayer::State;

QtLiveBackend::QtLiveBackend()
    : m_player(new QMediaPlayer(this)), m_output(new QAudioOutput(this)), m_sink(new QVideoSink(this))
{
    m_player->setAudioOutput(m_output);
    m_player->setVideoSink(m_sink);
    m_converter = new VideoFrameConverter(m_sink, [this](const QImage &image) {
        if (frameHandler)
            frameHandler(image);
    }, this);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this] { onStatus(); });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this] { onStatus(); });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            report(State::Error);
    });
}

QtLiveBackend::~QtLiveBackend()
{
    // A conversion under way reads a frame of the pipeline torn down below.
    delete m_converter;
    // Disconnected before the stop, so that tearing down reports no state to the handler.
    m_player->disconnect(this);
    m_sink->disconnect(this);
    m_player->stop();
    m_player->setSource(QUrl());
}

bool QtLiveBackend::setMedia(const QString &address)
{
    // The address is read as already encoded, so its percent escapes are kept; tolerant mode mends
    // minor mistakes such as a stray space.
    const QUrl url = QUrl::fromEncoded(address.toUtf8(), QUrl::TolerantMode);
    if (!url.isValid())
        return false;
    m_player->setSource(url);
    return true;
}

void QtLiveBackend::play()
{
    m_player->play();
}

void QtLiveBackend::pause()
{
    m_player->pause();
}

void QtLiveBackend::stop()
{
    m_player->stop();
}

bool QtLiveBackend::isPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

void QtLiveBackend::onStatus()
{
    const QMediaPlayer::PlaybackState playback = m_player->playbackState();
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::InvalidMedia:
        report(State::Error);
        return;
    case QMediaPlayer::EndOfMedia:
        report(State::Ended);
        return;
    case QMediaPlayer::LoadingMedia:
        report(State::Opening);
        return;
    case QMediaPlayer::StalledMedia:
    case QMediaPlayer::BufferingMedia:
        // A stopped player may still carry a buffering status; that case falls through to the
        // playback checks below.
        if (playback != QMediaPlayer::StoppedState) {
            report(State::Buffering);
            return;
        }
        break;
    default:
        break;
    }
    // Playing needs a filled buffer as well as the playing state, because Qt enters that state as
    // soon as play() is called. Stopped is held back after Idle, Error and Ended, so the stop that
    // follows a failure or the end does not hide its cause.
    if (playback == QMediaPlayer::PlayingState && m_player->mediaStatus() == QMediaPlayer::BufferedMedia)
        report(State::Playing);
    else if (playback == QMediaPlayer::PausedState)
        report(State::Paused);
    else if (playback == QMediaPlayer::StoppedState && m_last != State::Idle && m_last != State::Error
             && m_last != State::Ended)
        report(State::Stopped);
}

void QtLiveBackend::report(State state)
{
    // Qt repeats a status on every property change; a state is reported when it changes.
    if (state == m_last)
        return;
    // Stored before the handler runs, so a handler that calls back into the player is compared
    // with the new state.
    m_last = state;
    if (stateHandler)
        stateHandler(state);
}

} // namespace platform
