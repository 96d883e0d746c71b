/*
 * Keeps the category, loudspeaker and activation requests as plain values and appends a line to a
 * call log for each, so a test can read back what was asked and in which order. The permission
 * check alone looks outside the object: a test's override decides first, then the backends'
 * library. That override is a separate static, apart from the shared session and its log.
 */
#include "platform/av/AudioSession.h"

#include "platform/av/AvBackends.h"

namespace platform {

namespace {
std::optional<bool> &audioSessionPermissionOverride()
{
    static std::optional<bool> granted;
    return granted;
}
} // namespace

AudioSession &AudioSession::shared()
{
    static AudioSession session;
    return session;
}

QString AudioSession::categoryName(Category category)
{
    switch (category) {
    case Category::Ambient: return QStringLiteral("Ambient");
    case Category::SoloAmbient: return QStringLiteral("SoloAmbient");
    case Category::Playback: return QStringLiteral("Playback");
    case Category::Record: return QStringLiteral("Record");
    case Category::PlayAndRecord: return QStringLiteral("PlayAndRecord");
    }
    return {};
}

bool AudioSession::setCategory(Category category, QString *error)
{
    if (error)
        error->clear();
    m_category = category;
    m_calls << QStringLiteral("category ") + categoryName(category);
    return true;
}

bool AudioSession::overrideOutputToSpeaker(bool speaker, QString *error)
{
    if (error)
        error->clear();
    m_speaker = speaker;
    m_calls << (speaker ? QStringLiteral("speaker on") : QStringLiteral("speaker off"));
    return true;
}

bool AudioSession::setActive(bool active, QString *error)
{
    if (error)
        error->clear();
    m_active = active;
    m_calls << (active ? QStringLiteral("active on") : QStringLiteral("active off"));
    return true;
}

bool AudioSession::recordPermissionGranted() const
{
    // The condition asks whether an override is set, not what it says: an override of false enters
    // here and refuses, without opening the backends' library.
    if (const auto granted = audioSessionPermissionOverride())
        return *granted;
    return AvBackends::module().hasAudioInput();
}

void AudioSession::requestRecordPermission(const std::function<void(bool granted)> &answer)
{
    // Logged before the answer runs, so calls made from inside the callback come after it in the
    // log.
    m_calls << QStringLiteral("record permission");
    const bool granted = recordPermissionGranted();
    if (answer)
        answer(granted);
}

void AudioSession::setRecordPermissionForTesting(std::optional<bool> granted)
{
    audioSessionPermissionOverride() = granted;
}

} // namespace platform
