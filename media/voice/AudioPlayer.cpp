/*
 * Plays one voice file at a time and keeps the wave animation of its view in step with the sound.
 * VoiceCache hands over the view and path before play(), which builds the sound player on demand.
 * The player's callbacks then start the waves or end in stop(), which restores the idle icon and
 * releases the player.
 */
#include "media/voice/AudioPlayer.h"

#include "media/voice/CustomVoiceView.h"
#include "media/voice/VoiceCache.h"

#include "platform/av/AudioSession.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <QFile>

AudioPlayer::AudioPlayer(QObject *parent) : QObject(parent)
{
}

AudioPlayer::~AudioPlayer() = default;

QString AudioPlayer::idleImageName(int imageType)
{
    switch (imageType) {
    case 1: return QStringLiteral("voice_play.png");
    case 2: return QStringLiteral("voice_play_white.png");
    default: return QStringLiteral("parentVoice.png");
    }
}

QString AudioPlayer::waveImageFormat(int imageType)
{
    return imageType == 1 || imageType == 2 ? QStringLiteral("white_wave%1") : QStringLiteral("green_wave%1");
}

void AudioPlayer::play()
{
    if (!m_avPlay) {
        QFile file(m_pathString);
        const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // An unreadable file and an empty one are treated alike.
        if (data.isEmpty()) {
            unplayable();
            return;
        }
        m_avPlay = platform::SoundPlayer::create(data);
        m_avPlay->setVolume(1.0f);
        platform::AudioSession::shared().setCategory(platform::AudioSession::Category::SoloAmbient);
        // The waves start when the sound does, so a clip that cannot be decoded never animates.
        m_avPlay->onStarted = [this] { startPlay(); };
        m_avPlay->onFinished = [this] { stop(); };
        m_avPlay->onDecodeError = [this] { unplayable(); };
    }
    if (m_avPlay->isPlaying()) {
        m_avPlay->pause();
        stopPlay();
        return;
    }
    m_avPlay->prepareToPlay();
    if (!m_avPlay->play())
        unplayable();
}

void AudioPlayer::unplayable()
{
    VoiceCache::discard(m_pathString);
    stop();
}

void AudioPlayer::stop()
{
    stopPlay();
    m_avPlay.reset();
}

void AudioPlayer::stopPlay()
{
    if (m_voiceView) {
        platform::ImageView *image = m_voiceView->playImage();
        image->stopAnimating();
        image->setImage(platform::Image::named(idleImageName(m_imageType)));
    }
    // With the view gone, VoiceCache::playClip() takes the next tap for a new clip and calls
    // stop(), so a paused player is discarded and the file read again.
    m_voiceView = nullptr;
}

void AudioPlayer::startPlay()
{
    // The view may have been destroyed, or dropped by stopPlay(), since play() was called.
    if (!m_voiceView)
        return;
    QList<platform::Image> frames;
    // Type 2 gives white_wave1, white_wave2 and white_wave3; type 0 gives green_wave1 to
    // green_wave3.
    for (int i = 1; i <= 3; ++i)
        frames << platform::Image::named(waveImageFormat(m_imageType).arg(i));
    platform::ImageView *image = m_voiceView->playImage();
    image->setAnimationImages(frames);
    image->setAnimationDuration(1.0);
    image->startAnimating();
}

bool AudioPlayer::isProcessing() const
{
    return m_avPlay && m_avPlay->isPlaying();
}
