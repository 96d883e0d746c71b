/*
 * Drives one libvlc media player and brings its output to the object's own thread. For video,
 * videoFormat() sizes the shared image m_frame, lockFrame() and unlockFrame() bracket libvlc's
 * writing into it, and displayFrame() queues a copy for frameHandler. Player events pass through
 * onEvent() and report() to stateHandler. m_frameLock guards m_frame between libvlc's threads; the
 * handlers are called without it.
 */
#include "platform/av/VlcLiveBackend.h"

#include <QAudioDevice>
#include <QByteArray>
#include <QMediaDevices>
#include <QMetaObject>
#include <QMutexLocker>
#include <QVector>

#include <vlc/vlc.h>

#include <cstring>

namespace platform {

using State = LivePlayer::State;

namespace {

// Frames larger than this are refused (a broken stream could ask for anything).
constexpr unsigned vlcLiveMaxSide = 4096;

// One libvlc instance for the app's lifetime: making one loads the plugin cache.
libvlc_instance_t *vlcLiveInstance()
{
    // Built on first use and kept, a null result included, so a failed start of libvlc is not
    // tried again.
    static libvlc_instance_t *instance = [] {
        QVector<const char *> args{"--quiet", "--no-xlib", "--no-video-title-show", "--no-stats",
                                   "--no-snapshot-preview", "--no-osd"};
        // Decided once with the instance: a sound device that appears later does not take this
        // argument back.
        if (QMediaDevices::audioOutputs().isEmpty())
            args << "--aout=dummy";
        return libvlc_new(int(args.size()), args.constData());
    }();
    return instance;
}

const libvlc_event_e vlcLiveEvents[] = {
    libvlc_MediaPlayerOpening, libvlc_MediaPlayerBuffering, libvlc_MediaPlayerPlaying,
    libvlc_MediaPlayerPaused,  libvlc_MediaPlayerStopped,   libvlc_MediaPlayerEndReached,
    libvlc_MediaPlayerEncounteredError,
};

} // namespace

VlcLiveBackend::VlcLiveBackend()
{
    libvlc_instance_t *instance = vlcLiveInstance();
    // m_player stays null, and the other calls check for that: setMedia() answers false, play()
    // does nothing.
    if (!instance)
        return;
    m_player = libvlc_media_player_new(instance);
    if (!m_player)
        return;
    // The format callback has no opaque argument of its own. libvlc hands it a pointer to the one
    // given to libvlc_video_set_callbacks(), which is why videoFormat() dereferences once more
    // than the others.
    libvlc_video_set_format_callbacks(m_player, &VlcLiveBackend::videoFormat, nullptr);
    libvlc_video_set_callbacks(m_player, &VlcLiveBackend::lockFrame, &VlcLiveBackend::unlockFrame,
                               &VlcLiveBackend::displayFrame, this);
    libvlc_event_manager_t *events = libvlc_media_player_event_manager(m_player);
    for (libvlc_event_e type : vlcLiveEvents)
        libvlc_event_attach(events, type, &VlcLiveBackend::onEvent, this);
}

VlcLiveBackend::~VlcLiveBackend()
{
    if (!m_player)
        return;
    // Stopping joins libvlc's threads, so no callback reaches this object afterwards.
    libvlc_media_player_stop(m_player);
    libvlc_event_manager_t *events = libvlc_media_player_event_manager(m_player);
    for (libvlc_event_e type : vlcLiveEvents)
        libvlc_event_detach(events, type, &VlcLiveBackend::onEvent, this);
    libvlc_media_player_release(m_player);
}

bool VlcLiveBackend::setMedia(const QString &address)
{
    if (!m_player)
        return false;
    libvlc_media_t *media = libvlc_media_new_location(vlcLiveInstance(), address.toUtf8().constData());
    if (!media)
        return false;
    libvlc_media_player_set_media(m_player, media);
    // The player holds its own reference to the media, so the one made here is given back at once.
    libvlc_media_release(media);
    return true;
}

void VlcLiveBackend::play()
{
    // A refused start is reported directly, inside the caller's play(); states that come from
    // libvlc's events arrive later through the event loop.
    if (m_player && libvlc_media_player_play(m_player) != 0)
        report(State::Error);
}

void VlcLiveBackend::pause()
{
    if (m_player)
        libvlc_media_player_set_pause(m_player, 1);
}

void VlcLiveBackend::stop()
{
    if (m_player)
        libvlc_media_player_stop(m_player);
}

bool VlcLiveBackend::isPlaying() const
{
    return m_player && libvlc_media_player_is_playing(m_player) == 1;
}

unsigned VlcLiveBackend::videoFormat(void **opaque, char *chroma, unsigned *width, unsigned *height,
                                     unsigned *pitches, unsigned *lines)
{
    auto *self = static_cast<VlcLiveBackend *>(*opaque);
    // Returning 0 tells libvlc that no picture buffer could be set up. A side of 4096 still
    // passes, 4097 does not.
    if (*width == 0 || *height == 0 || *width > vlcLiveMaxSide || *height > vlcLiveMaxSide)
        return 0;
    // Four characters without a terminator. RV32 takes four bytes a pixel, as Format_RGB32 does,
    // so libvlc can write straight into the image.
    std::memcpy(chroma, "RV32", 4);
    QMutexLocker lock(&self->m_frameLock);
    self->m_frame = QImage(int(*width), int(*height), QImage::Format_RGB32);
    if (self->m_frame.isNull())
        return 0;
    // The row length is the image's own: 1920 pixels wide gives 7680 bytes.
    pitches[0] = unsigned(self->m_frame.bytesPerLine());
    lines[0] = *height;
    return 1;
}

void *VlcLiveBackend::lockFrame(void *opaque, void **planes)
{
    auto *self = static_cast<VlcLiveBackend *>(opaque);
    // Locked by hand because the lock must outlive this call: libvlc fills the plane after it
    // returns, and unlockFrame() lets go. Each lock needs its matching unlock, or displayFrame()
    // waits forever.
    self->m_frameLock.lock();
    planes[0] = self->m_frame.bits();
    return nullptr;
}

void VlcLiveBackend::unlockFrame(void *opaque, void *, void *const *)
{
    static_cast<VlcLiveBackend *>(opaque)->m_frameLock.unlock();
}

void VlcLiveBackend::displayFrame(void *opaque, void *)
{
    auto *self = static_cast<VlcLiveBackend *>(opaque);
    QImage copy;
    {
        QMutexLocker lock(&self->m_frameLock);
        // A deep copy, so libvlc can write the next picture into m_frame while the handler still
        // reads this one.
        copy = self->m_frame.copy();
    }
    QMetaObject::invokeMethod(
        self,
        [self, copy] {
            // The decoder's buffer may be taller than the picture (rows padded for the codec).
            // Its size is asked here, not on libvlc's video thread: the ask takes the player's
            // input lock, which a stop holds while it waits for that thread, and the two
            // would wait on each other for good when a screen closes with a camera playing.
            unsigned width = 0, height = 0;
            libvlc_video_get_size(self->m_player, 0, &width, &height);
            // With a 1920x1088 buffer and a 1920x1080 picture the lower 8 rows are cut off.
            // boundedTo() keeps the cut inside the copy if the stream's size has changed
            // meanwhile; an unknown size shows the whole copy.
            const QSize visible = width > 0 && height > 0 ? QSize(int(width), int(height)).boundedTo(copy.size())
                                                          : copy.size();
            if (self->frameHandler)
                self->frameHandler(visible == copy.size() ? copy : copy.copy(QRect(QPoint(0, 0), visible)));
        },
        Qt::QueuedConnection);
}

void VlcLiveBackend::onEvent(const libvlc_event_t *event, void *opaque)
{
    auto *self = static_cast<VlcLiveBackend *>(opaque);
    State state = State::Idle;
    switch (event->type) {
    case libvlc_MediaPlayerOpening: state = State::Opening; break;
    case libvlc_MediaPlayerBuffering: state = State::Buffering; break;
    case libvlc_MediaPlayerPlaying: state = State::Playing; break;
    case libvlc_MediaPlayerPaused: state = State::Paused; break;
    case libvlc_MediaPlayerStopped: state = State::Stopped; break;
    case libvlc_MediaPlayerEndReached: state = State::Ended; break;
    case libvlc_MediaPlayerEncounteredError: state = State::Error; break;
    default: return;
    }
    // The state is captured by value, since the event is only valid during this call. With self as
    // context, Qt drops the queued call if the object is destroyed first.
    QMetaObject::invokeMethod(self, [self, state] { self->report(state); }, Qt::QueuedConnection);
}

void VlcLiveBackend::report(State state)
{
    if (stateHandler)
        stateHandler(state);
}

} // namespace platform
