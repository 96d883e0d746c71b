#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {

// The shared audio session of the phone, as far as the app uses it: a category, the
// loudspeaker override and activation. Qt routes sound by itself, so these are recorded
// and otherwise have no effect. The record permission is real: there is none without an
// input device, and tests decide it.
class AudioSession {
public:
    enum class Category { Ambient, SoloAmbient, Playback, Record, PlayAndRecord };

    static AudioSession &shared();

    // Each answers true (no error), as a session that accepted the call.
    bool setCategory(Category category, QString *error = nullptr);
    Category category() const { return m_category; }
    bool overrideOutputToSpeaker(bool speaker, QString *error = nullptr);
    bool outputOverriddenToSpeaker() const { return m_speaker; }
    bool setActive(bool active, QString *error = nullptr);
    bool isActive() const { return m_active; }

    // Asks for the microphone; `answer` runs before this returns.
    void requestRecordPermission(const std::function<void(bool granted)> &answer);
    bool recordPermissionGranted() const;
    // Tests grant or refuse the microphone; nullopt goes back to asking the devices.
    static void setRecordPermissionForTesting(std::optional<bool> granted);

    // What the app asked of the session, in order ("category PlayAndRecord", "speaker on",
    // "active on", "record permission"), for tests.
    QStringList calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    static QString categoryName(Category category);

private:
    AudioSession() = default;

    Category m_category = Category::SoloAmbient;
    bool m_speaker = false;
    bool m_active = false;
    QStringList m_calls;
};

} // namespace platform
