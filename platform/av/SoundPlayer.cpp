/*
 * Decides where a sound player comes from and how it is let go. create() asks the installed
 * factory first and the backend module otherwise; the returned pointer's deleter silences the
 * player, stops it and defers its deletion.
 */
#include "platform/av/SoundPlayer.h"

#include "platform/av/AvBackends.h"
#include "platform/foundation/Dispatch.h"

namespace platform {

namespace {
SoundPlayer::Factory &soundPlayerFactory()
{
    static SoundPlayer::Factory factory;
    return factory;
}
} // namespace

void SoundPlayerRelease::operator()(SoundPlayer *player) const
{
    if (!player)
        return;
    // Goes before stop(), so a report that stopping causes, or one already queued, finds no
    // callback left to run.
    player->clearCallbacks();
    player->stop();
    player->deleteLater();
}

SoundPlayerPtr SoundPlayer::create(const QByteArray &data)
{
    if (const auto &factory = soundPlayerFactory())
        return SoundPlayerPtr(factory(data));
    return SoundPlayerPtr(AvBackends::module().makeSoundPlayer(data));
}

void SoundPlayer::setFactory(Factory factory)
{
    soundPlayerFactory() = std::move(factory);
}

void SoundPlayer::clearCallbacks()
{
    onStarted = nullptr;
    onFinished = nullptr;
    onDecodeError = nullptr;
}

void SoundPlayer::report(std::function<void()> SoundPlayer::*callback)
{
    Dispatch::main(this, [this, callback] {
        // Copied first: the callback may let go of this player.
        if (auto action = this->*callback)
            action();
    });
}

} // namespace platform
