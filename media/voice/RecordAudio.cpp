/*
 * Plays a clip held in memory and, separately, records sound while metering its level for the
 * delegate. play() stores the bytes and attempt() wires a new sound player to them; its callbacks
 * lead to report(), which tells the delegate and, for a final status, frees the player.
 * m_forRecord and the second flag limit a clip to two attempts. While recording, a repeating timer
 * polls the recorder until stopRecord().
 */
#include "media/voice/RecordAudio.h"

#include "media/voice/AmrToWave.h"
#include "media/voice/RecordAudioDelegate.h"
#include "media/voice/VoiceCache.h"

#include "platform/av/AudioSession.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Timer.h"

#include <QDateTime>
#include <QDir>

#include <cmath>

namespace {
// Milliseconds between 1970 and the phone platform's reference date, 2001-01-01 UTC: the
// recordings are named by the time since the latter.
constexpr qint64 recordAudioReferenceDateMs = 978307200000LL;
} // namespace

RecordAudio::RecordAudio(QObject *parent) : QObject(parent)
{
    auto &session = platform::AudioSession::shared();
    session.setCategory(platform::AudioSession::Category::PlayAndRecord, &m_error);
    session.overrideOutputToSpeaker(true);
    session.setActive(true);
}

RecordAudio::~RecordAudio()
{
    if (m_recorder)
        m_recorder->stop();
}

void RecordAudio::play(const QByteArray &data, const QString &cachedPath)
{
    // The player exists from attempt() on, so a call made before the sound starts also stops the
    // clip.
    if (m_avPlayer) {
        stopPlay();
        return;
    }
    m_data = data;
    m_cachedPath = cachedPath;
    attempt(false);
}

void RecordAudio::attempt(bool second)
{
    m_playing = false;
    m_avPlayer = platform::SoundPlayer::create(m_data);
    platform::SoundPlayer *player = m_avPlayer.get();
    player->onStarted = [this] { onStarted(); };
    player->onFinished = [this] { report(1); };
    player->onDecodeError = [this, second] {
        // Before the sound began the clip did not start; afterwards it broke while playing.
        if (m_playing)
            report(2);
        else
            onCouldNotStart(second);
    };
    player->prepareToPlay();
    player->setVolume(1.0f);
    if (!player->play())
        onCouldNotStart(second);
}

void RecordAudio::onStarted()
{
    m_playing = true;
    report(0);
}

void RecordAudio::onCouldNotStart(bool second)
{
    // With forRecord unset, a failed attempt(false) sets the flag and runs attempt(true); if that
    // fails too, the clip leaves the cache and status 1 is reported. With the flag already set, as
    // VoiceCache::playClip() does, the first failure ends it.
    if (m_forRecord || second) {
        VoiceCache::discard(m_cachedPath);
        report(1);
        return;
    }
    m_forRecord = true;
    m_avPlayer.reset();
    attempt(true);
}

void RecordAudio::report(int status)
{
    if (status == 2)
        VoiceCache::discard(m_cachedPath);
    if (m_delegate)
        m_delegate->RecordStatus(status);
    // Status 0 keeps the player; 1 and 2 end the clip, and a null player is what lets the next
    // play() start instead of stop.
    if (status != 0) {
        m_playing = false;
        m_avPlayer.reset();
    }
}

void RecordAudio::stopPlay()
{
    if (!m_avPlayer)
        return;
    m_avPlayer.reset();
    report(1);
}

double RecordAudio::getAudioTime(const QByteArray &data)
{
    return platform::SoundPlayer::create(data)->loadDuration();
}

QByteArray RecordAudio::decodeAmr(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    return AmrToWave::amrDataToWave(data);
}

void RecordAudio::startRecord()
{
    const double sinceReference =
        double(QDateTime::currentMSecsSinceEpoch() - recordAudioReferenceDateMs);
    // The value is whole milliseconds, printed without decimals: one day after the reference date
    // gives 86400000.caf.
    const QString name = QString::asprintf("%.0f.%s", sinceReference, "caf");
    m_recordedTmpFile = QUrl::fromLocalFile(QDir(platform::Sandbox::tmp()).filePath(name));
    if (m_recorder)
        m_recorder->stop();
    m_recorder = platform::AudioRecorder::create(m_recordedTmpFile.toLocalFile(), {8000.0, 1, true});
    m_recorder->prepareToRecord();
    m_recorder->record();
    if (m_timer)
        m_timer->invalidate();
    m_timer = platform::Timer::scheduled(0, true, [this] { detectionVoice(); }, this);
}

void RecordAudio::detectionVoice()
{
    if (!m_recorder)
        return;
    m_recorder->updateMeters();
    // Decibels to a linear level: 0 dB gives 1, -20 dB gives 0.1 and -40 dB gives 0.01.
    const double level = std::pow(10.0, 0.05 * m_recorder->peakPowerForChannel(0));
    if (m_delegate)
        m_delegate->recordVolumn(level);
}

QUrl RecordAudio::stopRecord()
{
    if (m_recorder)
        m_recorder->stop();
    if (m_timer) {
        m_timer->invalidate();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    return m_recordedTmpFile;
}
