#pragma once

// A microphone for notice tests: recordings are fed from the 3 s sine fixture on a clock
// the test moves, and the record button is held for as long as the test says.

#include "media/voice/VoiceNoteRecorder.h"
#include "platform/av/AudioSession.h"
#include "platform/av/FileFedRecorder.h"
#include "platform/ui/Button.h"
#include "platform/ui/StopwatchLabel.h"

#include "support/TestSupport.h"

#include <memory>

class NoticeRecordingFeed {
public:
    NoticeRecordingFeed()
    {
        const QString pcm = testsupport::fixturePath(QStringLiteral("voice/sine440_3s.pcm"));
        const auto now = m_now;
        platform::AudioRecorder::setFactory([now, pcm](const QString &path, const platform::AudioRecorderSettings &s) {
            return std::make_unique<platform::FileFedRecorder>(path, s, pcm, [now] { return *now; });
        });
        platform::StopwatchLabel::setClock([now] { return *now; });
        platform::AudioSession::setRecordPermissionForTesting(true);
    }
    ~NoticeRecordingFeed()
    {
        platform::AudioRecorder::setFactory({});
        platform::StopwatchLabel::setClock({});
        platform::AudioSession::setRecordPermissionForTesting(std::nullopt);
    }
    NoticeRecordingFeed(const NoticeRecordingFeed &) = delete;
    NoticeRecordingFeed &operator=(const NoticeRecordingFeed &) = delete;

    // Holds the record button for `seconds` and lifts the finger on it.
    void hold(VoiceNoteRecorder *voice, double seconds)
    {
        voice->voiceButton()->sendActions(platform::Control::Event::TouchDown);
        *m_now += seconds;
        voice->stopwatch()->refresh();
        voice->voiceButton()->sendActions(platform::Control::Event::TouchUpInside);
    }

private:
    std::shared_ptr<double> m_now = std::make_shared<double>(1000);
};
