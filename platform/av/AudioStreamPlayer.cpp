/*
 * Plays one address through a MediaPlayback made without video, turning its milliseconds into
 * seconds and its callbacks into onFailure and onCompletion. An error sets m_failed, which makes
 * isPlaying() false and duration() 0 until the next play() clears it and loads the address again.
 */
#include "platform/av/AudioStreamPlayer.h"

#include "platform/av/AvBackends.h"
#include "platform/av/MediaPlayback.h"
#include "platform/foundation/Dispatch.h"

namespace platform {

AudioStreamPlayer::AudioStreamPlayer(const QUrl &url, QObject *parent)
    : QObject(parent), m_url(url), m_player(AvBackends::module().makeMediaPlayback(false))
{
    m_player->setSource(url);
    m_player->onError = [this](bool) {
        m_failed = true;
        Dispatch::main(this, [this] {
            // Runs a copy, so a handler that replaces or clears onFailure does not destroy the
            // function being executed.
            if (auto failure = onFailure)
                failure();
        });
    };
    m_player->onStatus = [this](MediaPlayback::Status status) {
        if (status != MediaPlayback::Status::EndOfMedia)
            return;
        Dispatch::main(this, [this] {
            if (auto completion = onCompletion)
                completion();
        });
    };
}

AudioStreamPlayer::~AudioStreamPlayer()
{
    m_player->onError = nullptr;
    m_player->onStatus = nullptr;
    m_player->stop();
}

void AudioStreamPlayer::play()
{
    if (m_failed) {
        // A stream that failed is tried afresh.
        m_failed = false;
        // The empty source in between makes the next call a change of address instead of a repeat
        // of the current one.
        m_player->setSource(QUrl());
        m_player->setSource(m_url);
    }
    if (m_player->atEnd())
        m_player->setPosition(0);
    m_player->play();
}

void AudioStreamPlayer::stop()
{
    m_player->stop();
}

bool AudioStreamPlayer::isPlaying() const
{
    // The backend keeps its playing state at the end of the media, so atEnd() is what turns a
    // finished stream into false.
    return !m_failed && m_player->isPlaying() && !m_player->atEnd();
}

void AudioStreamPlayer::setVolume(double volume)
{
    m_player->setVolume(float(volume));
}

double AudioStreamPlayer::volume() const
{
    return m_player->volume();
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
