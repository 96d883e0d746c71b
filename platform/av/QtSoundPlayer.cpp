/*
 * Plays a clip held in memory by writing it to a temporary file once, on the first prepare, play
 * or length query. Flags layered over the player's own state decide what is reported:
 * m_startPending allows one start report for each play(), m_ended makes the next play() rewind,
 * and m_failed is final, refusing further playback and silencing later errors.
 */
#include "platform/av/QtSoundPlayer.h"

#include "platform/foundation/Sandbox.h"

#include <QAudioOutput>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

namespace platform {

namespace {
// A clip that the backend has not read after this long counts as undecodable.
constexpr int qtSoundPlayerLoadLimitMs = 10000;
} // namespace

QtSoundPlayer::QtSoundPlayer(const QByteArray &data, QObject *parent)
    : SoundPlayer(parent), m_data(data), m_player(new QMediaPlayer(this)), m_output(new QAudioOutput(this))
{
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &QtSoundPlayer::onStatus);
    connect(m_player, &QMediaPlayer::errorOccurred, this, &QtSoundPlayer::onError);
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        // A move back to 0 is a rewind, not sound, so it does not count as a start.
        if (position > 0)
            noteStartedIfPlaying();
    });
}

QtSoundPlayer::~QtSoundPlayer()
{
    m_player->disconnect(this);
    m_player->stop();
    // Lets go of the temporary file before m_file, destroyed after this body, removes it.
    m_player->setSource(QUrl());
}

bool QtSoundPlayer::prepareToPlay()
{
    if (m_data.isEmpty() || m_failed)
        return false;
    if (!m_sourceSet) {
        m_sourceSet = true;
        QDir().mkpath(Sandbox::tmp());
        m_file.setFileTemplate(QDir(Sandbox::tmp()).filePath(QStringLiteral("sound-XXXXXX")));
        // The flush matters: the player opens the file by name and would miss bytes still in the
        // write buffer. A failure here shows in the return value only, with no decode error
        // reported.
        if (!m_file.open() || m_file.write(m_data) != m_data.size() || !m_file.flush()) {
            m_failed = true;
            return false;
        }
        m_player->setSource(QUrl::fromLocalFile(m_file.fileName()));
    }
    return true;
}

bool QtSoundPlayer::play()
{
    if (!prepareToPlay())
        return false;
    // After the end the clip starts over, while after a pause it resumes where it was.
    if (m_ended) {
        m_ended = false;
        m_player->setPosition(0);
    }
    // Set before the player starts, since a signal raised inside play() may already count as the
    // start.
    m_startPending = true;
    m_player->play();
    return true;
}

void QtSoundPlayer::pause()
{
    m_startPending = false;
    m_player->pause();
}

void QtSoundPlayer::stop()
{
    m_startPending = false;
    m_player->stop();
}

bool QtSoundPlayer::isPlaying() const
{
    // The flags come first because the player's own state may lag behind the end or a failure.
    return !m_failed && !m_ended && m_player->playbackState() == QMediaPlayer::PlayingState;
}

void QtSoundPlayer::setVolume(float volume)
{
    m_output->setVolume(volume);
}

float QtSoundPlayer::volume() const
{
    return m_output->volume();
}

double QtSoundPlayer::duration() const
{
    return m_failed ? 0.0 : m_player->duration() / 1000.0;
}

// Waits for the length in a nested event loop, for at most the load limit. Timers and other events
// still run meanwhile, so callers must be ready for other code to run before this returns.
double QtSoundPlayer::loadDuration()
{
    if (!prepareToPlay())
        return 0.0;
    // Settled means failed, or past loading with a known length. Status and length arrive by
    // separate signals, so each of them triggers the check again.
    const auto settled = [this] {
        const auto status = m_player->mediaStatus();
        return m_failed || (status != QMediaPlayer::LoadingMedia && status != QMediaPlayer::NoMedia
                            && m_player->duration() > 0);
    };
    if (!settled()) {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        const auto check = [&] {
            if (settled())
                loop.quit();
        };
        const auto a = connect(m_player, &QMediaPlayer::mediaStatusChanged, &loop, check);
        const auto b = connect(m_player, &QMediaPlayer::durationChanged, &loop, check);
        // onError() was connected earlier and so runs first; m_failed is already set when this
        // check looks at it.
        const auto c = connect(m_player, &QMediaPlayer::errorOccurred, &loop, check);
        limit.start(qtSoundPlayerLoadLimitMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        disconnect(a);
        disconnect(b);
        disconnect(c);
    }
    return duration();
}

// The player reports the playing state at once, before it has read a byte; the sound has
// begun only once the data is buffered or the position moves.
void QtSoundPlayer::noteStartedIfPlaying()
{
    if (!m_startPending || m_failed || m_player->playbackState() != QMediaPlayer::PlayingState)
        return;
    m_startPending = false;
    report(&SoundPlayer::onStarted);
}

void QtSoundPlayer::onStatus(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::BufferingMedia:
        noteStartedIfPlaying();
        break;
    case QMediaPlayer::EndOfMedia:
        if (m_failed)
            break;
        // A clip so short that the backend never reported it playing still began.
        noteStartedIfPlaying();
        m_startPending = false;
        // Set before the report, so that isPlaying() is already false for the listener.
        m_ended = true;
        report(&SoundPlayer::onFinished);
        break;
    case QMediaPlayer::InvalidMedia:
        onError();
        break;
    default:
        break;
    }
}

void QtSoundPlayer::onError()
{
    // One fault can arrive both as an error and as invalid media; only the first is reported.
    if (m_failed)
        return;
    m_failed = true;
    m_startPending = false;
    report(&SoundPlayer::onDecodeError);
}

} // namespace platform
