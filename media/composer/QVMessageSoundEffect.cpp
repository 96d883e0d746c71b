/*
 * Plays short sound files by name and type, reading each one whole into memory first. Every call
 * shares one static player, so starting a sound replaces the player of the one before.
 */
#include "media/composer/QVMessageSoundEffect.h"

#include "platform/av/SoundPlayer.h"
#include "platform/ui/Image.h"

#include <QDir>
#include <QFile>

QString QVMessageSoundEffect::soundPath(const QString &name, const QString &type)
{
    // The sounds folder sits beside the images folder: from resources/images, messageSent and aiff
    // lead to resources/sounds/messageSent.aiff.
    QDir resources(platform::Image::imagesDir());
    resources.cdUp();
    return resources.filePath(QStringLiteral("sounds/%1.%2").arg(name, type));
}

bool QVMessageSoundEffect::playSoundWithName(const QString &name, const QString &type)
{
    QFile file(soundPath(name, type));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    // A system sound plays on by itself; the one player in flight is kept until the next.
    static platform::SoundPlayerPtr playing;
    // The static keeps the player alive after this method returns.
    playing = platform::SoundPlayer::create(file.readAll());
    return playing && playing->play();
}

bool QVMessageSoundEffect::playMessageReceivedSound()
{
    return playSoundWithName(QStringLiteral("messageReceived"), QStringLiteral("aiff"));
}

bool QVMessageSoundEffect::playMessageSentSound()
{
    return playSoundWithName(QStringLiteral("messageSent"), QStringLiteral("aiff"));
}
