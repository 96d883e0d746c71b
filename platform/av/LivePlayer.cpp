/*
 * Owns one backend per address and passes the controls on to it, while its states and frames come
 * back through two handlers installed in setMedia(). States are stored before onStateChanged hears
 * of them; frames go straight to the view, or are dropped when there is none. Without a backend,
 * the controls do nothing.
 */
#include "platform/av/LivePlayer.h"

#include "platform/av/AvBackends.h"
#include "platform/av/VideoFrameView.h"

#include <QImage>
#include <QUrl>

namespace platform {

LivePlayer::LivePlayer(QObject *parent) : QObject(parent)
{
}

LivePlayer::~LivePlayer()
{
    if (m_backend) {
        m_backend->stateHandler = nullptr;
        m_backend->frameHandler = nullptr;
        m_backend->stop();
    }
}

void LivePlayer::setDrawable(VideoFrameView *view)
{
    m_view = view;
    // The factor is kept in the player, so a view attached after setScaleFactor() still receives
    // it.
    if (m_view)
        m_view->setScaleFactor(m_scale);
}

void LivePlayer::setScaleFactor(double factor)
{
    m_scale = factor;
    if (m_view)
        m_view->setScaleFactor(factor);
}

void LivePlayer::setMedia(const QString &address)
{
    if (m_backend) {
        // The handlers are cleared before stop(), so nothing the old backend reports while
        // stopping can overwrite the state of the new address.
        m_backend->stateHandler = nullptr;
        m_backend->frameHandler = nullptr;
        m_backend->stop();
        m_backend.reset();
    }
    m_media = address;
    // Assigned directly, so onStateChanged is not called for this return to Idle.
    m_state = State::Idle;
    if (address.isEmpty())
        return;
    // Debian's libvlc has no RTSP client; GStreamer has one.
    const bool rtsp = address.startsWith(QLatin1String("rtsp://"), Qt::CaseInsensitive);
    m_backend.reset(AvBackends::module().makeLiveBackend(rtsp));
    // A weak pointer, so that a handler call arriving after the player's destruction finds null
    // and does nothing.
    QPointer<LivePlayer> self(this);
    m_backend->stateHandler = [self](State state) {
        if (self)
            self->backendState(state);
    };
    m_backend->frameHandler = [self](const QImage &frame) {
        if (self && self->m_view)
            self->m_view->showFrame(frame);
    };
    // A refused address is reported like a playback error, before setMedia() returns;
    // onStateChanged must therefore be set earlier to hear it.
    if (!m_backend->setMedia(address))
        backendState(State::Error);
}

VideoFrameView *LivePlayer::drawable() const
{
    return m_view;
}

void LivePlayer::play()
{
    if (m_backend)
        m_backend->play();
}

void LivePlayer::pause()
{
    if (m_backend)
        m_backend->pause();
}

void LivePlayer::stop()
{
    if (m_backend)
        m_backend->stop();
}

bool LivePlayer::isPlaying() const
{
    return m_backend && m_backend->isPlaying();
}

QString LivePlayer::backendName() const
{
    return m_backend ? m_backend->name() : QString();
}

void LivePlayer::backendState(State state)
{
    m_state = state;
    if (auto handler = onStateChanged)
        handler(state);
}

QString LivePlayer::stateName(State state)
{
    switch (state) {
    case State::Idle: return QStringLiteral("idle");
    case State::Opening: return QStringLiteral("opening");
    case State::Buffering: return QStringLiteral("buffering");
    case State::Playing: return QStringLiteral("playing");
    case State::Paused: return QStringLiteral("paused");
    case State::Stopped: return QStringLiteral("stopped");
    case State::Ended: return QStringLiteral("ended");
    case State::Error: return QStringLiteral("error");
    }
    return {};
}

} // namespace platform
