#include "platform/av/AudioStreamPlayer.h"

#include "platform/foundation/Dispatch.h"

#include <QAudioOutput>
#include <QMediaPlayer>

namespace platform {

AudioStreamPlayer::AudioStreamPlayer(const QUrl &url, QObject *parent)
    : QObject(parent), m_url(url), m_player(new QMediaPlayer(this)), m_output(new QAudioOutput(this))
{
    m_player->setAudioOutput(m_output);
    m_player->setSource(url);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this] {
        m_failed = true;
        Dispatch::main(this, [this] {
            if (auto failure = onFailure)
                failure();
        });
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status != QMediaPlayer::EndOfMedia)
            return;
        Dispatch::main(this, [this] {
            if (auto completion = onCompletion)
                completion();
        });
    });
}

AudioStreamPlayer::~AudioStreamPlayer()
{
    m_player->disconnect(this);
    m_player->stop();
}

void AudioStreamPlayer::play()
{
    if (m_failed) {
        // A stream that failed is tried afresh.
        m_failed = false;
        m_player->setSource(QUrl());
        m_player->setSource(m_url);
    }
    if (m_player->mediaStatus() == QMediaPlayer::EndOfMedia)
        m_player->setPosition(0);
    m_player->play();
}

void AudioStreamPlayer::stop()
{
    m_player->stop();
}

bool AudioStreamPlayer::isPlaying() const
{
    return !m_failed && m_player->playbackState() == QMediaPlayer::PlayingState
           && m_player->mediaStatus() != QMediaPlayer::EndOfMedia;
}

void AudioStreamPlayer::setVolume(double volume)
{
    m_output->setVolume(float(volume));
}

double AudioStreamPlayer::volume() const
{
    return m_output->volume();
}

double AudioStreamPlayer::progress() const
{
    return m_player->position() / 1000.0;
}

double AudioStreamPlayer::duration() const
{
    return m_failed ? 0.0 : m_player->duration() / 1000.0;
}

} // namespace platform
