#pragma once

// Hold-to-talk voice notes for a composer screen: the voice panel with its record button,
// the overlay with the stopwatch and hint, the recording to "Documents/downloadFile.caf"
// and its MP3 in "Documents/downloadFile.mp3". Each composer screen owns one and reads
// recorderTime() (0: nothing to send) and mp3PathString() after a recording ends.
//
//   m_voice = new VoiceNoteRecorder(this);
//   m_voice->onRecordingKept = [this] { m_delegate->sendVoiceData(); };
//   m_voice->buildVoicePanel(view(), barWidth);     // the composer moves its bar itself
//
// Touch down on the record button starts, touch up inside ends (kept at 2 s or more, its
// length rounded up to whole seconds), touch up outside cancels; the overlay goes 0.2 s
// after each end.

#include "platform/av/AudioRecorder.h"
#include "platform/av/SoundPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

namespace platform {
class StopwatchLabel;
}

class VoiceNoteRecorder : public QObject {
    Q_OBJECT
public:
    static constexpr double kMinimumSeconds = 2.0;
    static constexpr double kPanelHeight = 216;
    static constexpr int kHideDelayMs = 200;

    explicit VoiceNoteRecorder(QObject *parent = nullptr);
    ~VoiceNoteRecorder() override;

    QString urlPlay() const { return m_urlPlay; }
    QString mp3PathString() const { return m_mp3PathString; }
    qint64 recorderTime() const { return m_recorderTime; }
    // The composer clears it once the note went out.
    void setRecorderTime(qint64 seconds) { m_recorderTime = seconds; }
    platform::AudioRecorder *recorder() const { return m_recorder.get(); }
    platform::SoundPlayer *avPlay() const { return m_avPlay.get(); }

    // Builds the white panel of `kPanelHeight` at the bottom of `host` (bar width wide) with
    // the record button, and the hidden overlay centred on the screen. A second call
    // shows the panel again.
    void buildVoicePanel(platform::View *host, double barWidth);
    // Takes the panel away (back to text input); the overlay stays for the next time.
    void removeVoicePanel();

    platform::View *voiceView() const { return m_voiceView; }
    platform::Button *voiceButton() const { return m_recordButton; }
    platform::ImageView *voiceBack() const { return m_voiceBack; }
    platform::ImageView *voiceImage() const { return m_voiceImage; }
    platform::Label *timerLabel() const { return m_timerLabel; }
    platform::Label *hintLabel() const { return m_hintLabel; }
    platform::StopwatchLabel *stopwatch() const { return m_stopwatch; }

    bool canRecord();
    void recordStart();
    void recordEnd();
    void recordCancel();
    void hideVoiceBack();
    // Converts the recording into the MP3 file; false (and no MP3 left) when it failed.
    bool audio_PCMtoMP3();

    // Encodes 16-bit interleaved stereo PCM at 11025 Hz read from `pcm` (from its current
    // position to its end) into MP3 written to `mp3`. False when the encoder (or its library:
    // VoiceCodecs) or a write fails.
    static bool encodePcmToMp3(QIODevice &pcm, QIODevice &mp3);

    // The composer's follow-up to a kept recording (the chat screen sends it).
    std::function<void()> onRecordingKept;
    // A kept recording whose conversion failed: no MP3 is left, not even an earlier one.
    std::function<void()> onConversionFailed;
    // Composers that let the user listen before sending get the MP3 preview player.
    void setMakesPreviewPlayer(bool makes) { m_makesPreview = makes; }
    // Composers that send the last kept length with every message keep it over a cancel.
    void setKeepsTimeOnCancel(bool keeps) { m_keepsTimeOnCancel = keeps; }

private:
    void discardRecording();
    void scheduleHide();
    void makePreviewPlayer();

    QString m_urlPlay;
    QString m_mp3PathString;
    qint64 m_recorderTime = 0;
    bool m_makesPreview = false;
    bool m_keepsTimeOnCancel = false;
    std::unique_ptr<platform::AudioRecorder> m_recorder;
    platform::SoundPlayerPtr m_avPlay;

    QPointer<platform::View> m_voiceView;
    QPointer<platform::Button> m_recordButton;
    QPointer<platform::ImageView> m_voiceBack;
    QPointer<platform::ImageView> m_voiceImage;
    QPointer<platform::Label> m_timerLabel;
    QPointer<platform::Label> m_hintLabel;
    platform::StopwatchLabel *m_stopwatch = nullptr;
};
