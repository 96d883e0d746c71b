#pragma once

#include "platform/av/LivePlayer.h"

#include <QImage>
#include <QMutex>

struct libvlc_event_t;
struct libvlc_media_player_t;

namespace platform {

// Live streams through libvlc (http, https, rtp, files). Decoded frames are copied into a
// QImage on libvlc's video thread and handed to the main thread; libvlc's events are
// queued there too. Without a sound device the audio goes to libvlc's dummy output.
class VlcLiveBackend : public QObject, public LivePlayerBackend {
    Q_OBJECT
public:
    VlcLiveBackend();
    ~VlcLiveBackend() override;

    QString name() const override { return QStringLiteral("libvlc"); }
    bool setMedia(const QString &address) override;
    void play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override;

    // libvlc's callbacks (its own threads).
    static unsigned videoFormat(void **opaque, char *chroma, unsigned *width, unsigned *height,
                                unsigned *pitches, unsigned *lines);
    static void *lockFrame(void *opaque, void **planes);
    static void unlockFrame(void *opaque, void *picture, void *const *planes);
    static void displayFrame(void *opaque, void *picture);
    static void onEvent(const libvlc_event_t *event, void *opaque);

private:
    void report(LivePlayer::State state);

    libvlc_media_player_t *m_player = nullptr;
    QMutex m_frameLock;
    QImage m_frame;
};

} // namespace platform
