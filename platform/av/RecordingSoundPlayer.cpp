/*
 * Stands in for a real player by keeping a call log and a pretend position, with no audio
 * involved. install() puts a factory in place that notes each new player in one shared state,
 * which also holds the decodable prefix and the clip length. Time does not pass by itself: the
 * position moves only through pause(), stop() and finish().
 */
#include "platform/av/RecordingSoundPlayer.h"

namespace platform {

namespace {
// Read at the time of each call, so a changed prefix or length also affects players already made.
struct RecordingSoundPlayerState {
    QByteArray decodablePrefix = "ID3";
    double duration = 2.5;
    QList<QPointer<RecordingSoundPlayer>> made;
};

RecordingSoundPlayerState &recordingSoundPlayerState()
{
    static RecordingSoundPlayerState state;
    return state;
}
} // namespace

RecordingSoundPlayer::RecordingSoundPlayer(const QByteArray &data, QObject *parent)
    : SoundPlayer(parent), m_data(data)
{
}

void RecordingSoundPlayer::install()
{
    // Starts from the defaults, so nothing set by an earlier test carries over.
    recordingSoundPlayerState() = {};
    SoundPlayer::setFactory([](const QByteArray &data) {
        auto *player = new RecordingSoundPlayer(data);
        recordingSoundPlayerState().made.append(player);
        return player;
    });
}

void RecordingSoundPlayer::uninstall()
{
    SoundPlayer::setFactory({});
    recordingSoundPlayerState() = {};
}

void RecordingSoundPlayer::setDecodablePrefix(const QByteArray &prefix)
{
    recordingSoundPlayerState().decodablePrefix = prefix;
}

void RecordingSoundPlayer::setClipDuration(double seconds)
{
    recordingSoundPlayerState().duration = seconds;
}

QList<QPointer<RecordingSoundPlayer>> RecordingSoundPlayer::made()
{
    return recordingSoundPlayerState().made;
}

RecordingSoundPlayer *RecordingSoundPlayer::last()
{
    const auto &made = recordingSoundPlayerState().made;
    // Null when no player was made and also when the newest one has been deleted.
    return made.isEmpty() ? nullptr : made.last().data();
}

bool RecordingSoundPlayer::decodable() const
{
    return !m_failed && !m_data.isEmpty() && m_data.startsWith(recordingSoundPlayerState().decodablePrefix);
}

double RecordingSoundPlayer::duration() const
{
    return decodable() ? recordingSoundPlayerState().duration : 0.0;
}

bool RecordingSoundPlayer::prepareToPlay()
{
    m_calls << QStringLiteral("prepare");
    // The prefix is not checked here: undecodable bytes prepare well and fail in play().
    return !m_data.isEmpty() && !m_failed;
}

bool RecordingSoundPlayer::play()
{
    // Logged before the checks, so refused calls show up too.
    m_calls << QStringLiteral("play");
    if (m_data.isEmpty() || m_failed)
        return false;
    m_startedAt = m_position;
    if (!decodable()) {
        m_failed = true;
        report(&SoundPlayer::onDecodeError);
        // Still true, since the attempt was accepted; the failure comes through the decode error,
        // and later calls return false.
        return true;
    }
    m_playing = true;
    report(&SoundPlayer::onStarted);
    return true;
}

void RecordingSoundPlayer::pause()
{
    m_calls << QStringLiteral("pause");
    // With a 2.5 s clip the first pause moves to 1.25, where the next play() starts. A second
    // pause in a row adds nothing, as the clip is no longer playing.
    if (m_playing)
        m_position += duration() / 2;
    m_playing = false;
}

void RecordingSoundPlayer::stop()
{
    m_calls << QStringLiteral("stop");
    m_playing = false;
    m_position = 0;
}

void RecordingSoundPlayer::setVolume(float volume)
{
    m_volume = volume;
    m_calls << QStringLiteral("volume %1").arg(double(volume));
}

void RecordingSoundPlayer::finish()
{
    m_playing = false;
    // Back to the beginning, so the next play() records a start at 0.
    m_position = 0;
    report(&SoundPlayer::onFinished);
}

void RecordingSoundPlayer::failDecoding()
{
    m_playing = false;
    // Permanent: from now on duration() gives 0 and play() returns false.
    m_failed = true;
    report(&SoundPlayer::onDecodeError);
}

} // namespace platform
