// The entry of the av backends' library (see AvBackends.h and platform/CMakeLists.txt).

#include "platform/av/AvBackends.h"
#include "platform/av/MicrophoneRecorder.h"
#include "platform/av/QtLiveBackend.h"
#include "platform/av/QtMediaPlayback.h"
#include "platform/av/QtSoundPlayer.h"
#include "platform/av/VlcLiveBackend.h"

#include <QMediaDevices>

namespace {

// The entries fill AvBackendsModule by position, so their order must follow the struct's fields.
// The makers return bare new objects that the caller has to own, as LivePlayer does by putting its
// backend into a unique_ptr. The input check asks the system at each call, so a microphone plugged
// in later counts.
const platform::AvBackendsModule avBackendsModule = {
    [](const QByteArray &data) -> platform::SoundPlayer * { return new platform::QtSoundPlayer(data); },
    [](const QString &path, const platform::AudioRecorderSettings &settings) -> platform::AudioRecorder * {
        return new platform::MicrophoneRecorder(path, settings);
    },
    [](bool rtsp) -> platform::LivePlayerBackend * {
        if (rtsp)
            return new platform::QtLiveBackend();
        return new platform::VlcLiveBackend();
    },
    [](bool video) -> platform::MediaPlayback * { return new platform::QtMediaPlayback(video); },
    [] { return !QMediaDevices::audioInputs().isEmpty(); },
};

} // namespace

// C linkage keeps the exported name unmangled; AvBackends::module() looks it up by that exact
// string.
extern "C" Q_DECL_EXPORT const platform::AvBackendsModule *brightwickAvBackends()
{
    return &avBackendsModule;
}
