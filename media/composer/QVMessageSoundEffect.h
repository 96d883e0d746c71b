#pragma once

#include <QString>

// Short chat sounds from the app's resources (resources/sounds); a missing file plays nothing.
class QVMessageSoundEffect {
public:
    // False when the sound file does not exist or cannot be played.
    static bool playSoundWithName(const QString &name, const QString &type);
    static bool playMessageReceivedSound();
    static bool playMessageSentSound();
    static QString soundPath(const QString &name, const QString &type);
};
