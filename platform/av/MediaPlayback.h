#pragma once

#include <QUrl>

#include <functional>

class QImage;

namespace platform {

// A media player of one address with its sound on the default output and, when made for
// video, its pictures; the av backends' library makes it (AvBackends), so that what the app
// links before its first frame holds no media stack. Handlers run on the main thread while
// the player lives; times are in milliseconds.
class MediaPlayback {
public:
    enum class Status { Other, EndOfMedia, InvalidMedia };

    virtual ~MediaPlayback() = default;

    virtual void setSource(const QUrl &url) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 ms) = 0;
    // The player is in its playing state (which it keeps at the end of the media).
    virtual bool isPlaying() const = 0;
    virtual bool atEnd() const = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual void setVolume(float volume) = 0;
    virtual float volume() const = 0;

    std::function<void(Status)> onStatus;
    // Every error the player reports; `failed` is false for its "no error".
    std::function<void(bool failed)> onError;
    // The playing state, the position or the length changed.
    std::function<void()> onChanged;
    std::function<void(const QImage &)> onFrame;
};

} // namespace platform
