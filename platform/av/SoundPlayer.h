#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

namespace platform {

class SoundPlayer;

// Players are let go through deleteLater(): an owner may drop one from inside its own
// callback.
struct SoundPlayerRelease {
    void operator()(SoundPlayer *player) const;
};
using SoundPlayerPtr = std::unique_ptr<SoundPlayer, SoundPlayerRelease>;

// Plays one sound clip held in memory (MP3, WAV, ... as the media backend decodes them).
// The app's backend is Qt Multimedia; tests install a recording fake with setFactory().
//
//   SoundPlayerPtr player = SoundPlayer::create(bytes);
//   player->onFinished = [this] { ... };
//   player->setVolume(1.0);
//   if (!player->play()) ...            // nothing to play
//
// Decoding happens after play() returns: a clip that turns out undecodable reports
// onDecodeError, a clip whose sound begins reports onStarted. Callbacks run on the main
// thread, never inside a call of the owner's.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<SoundPlayer *(const QByteArray &data)>;

    static SoundPlayerPtr create(const QByteArray &data);
    // Tests: players come from `factory` until it is replaced; an empty one restores Qt's.
    static void setFactory(Factory factory);

    // Readies the clip for playing; false when there is nothing to play (no bytes, or
    // decoding failed already).
    virtual bool prepareToPlay() = 0;
    // Starts, or resumes after pause(); false when it cannot.
    virtual bool play() = 0;
    virtual void pause() = 0;
    // Stops and goes back to the start.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual void setVolume(float volume) = 0;
    virtual float volume() const = 0;
    // Seconds, as far as known now (0 before the clip is read and for an undecodable one).
    virtual double duration() const = 0;
    // Reads the clip now, on the main thread, and answers its length in seconds; 0 when it
    // cannot be decoded.
    virtual double loadDuration() = 0;

    // The clip's sound began after play().
    std::function<void()> onStarted;
    // Played to its end.
    std::function<void()> onFinished;
    // The bytes cannot be decoded, before the sound began or during it.
    std::function<void()> onDecodeError;

    void clearCallbacks();

protected:
    using QObject::QObject;
    // Runs a callback from the event loop: the caller of play() or of a Qt signal is never
    // re-entered.
    void report(std::function<void()> SoundPlayer::*callback);
};

} // namespace platform
