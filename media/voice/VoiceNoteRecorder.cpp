/*
 * Records a hold-to-talk voice note, turns it into an MP3 and tells the composer through callbacks
 * how it went. buildVoicePanel() wires the record button to recordStart(), recordEnd() and
 * recordCancel(), which share one recorder, one stopwatch and one overlay. A kept note goes
 * through stop, audio_PCMtoMP3() and then a callback, all inside the touch-up call. Both file
 * names are fixed, so a new note takes the place of the one before. m_recorderTime carries the
 * outcome and is 0 after a note that was too short or failed to convert.
 */
#include "media/voice/VoiceNoteRecorder.h"

#include "platform/ui/DetachedView.h"
#include "platform/av/AudioSession.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StopwatchLabel.h"
#include "platform/ui/View.h"

#include <QFile>
#include <QIODevice>
#include <QVersionNumber>

#include <cmath>

namespace {
const char *const kVoiceNoteMicrophoneMessage = "Brightwick需要访问您的麦克风，请启用麦克风-设置/隐私/麦克风/Brightwick";
} // namespace

VoiceNoteRecorder::VoiceNoteRecorder(QObject *parent)
    : QObject(parent)
    , m_urlPlay(platform::Sandbox::home() + QStringLiteral("/Documents/downloadFile.caf"))
{
}

VoiceNoteRecorder::~VoiceNoteRecorder()
{
    // The panel and the overlay are put in and taken out of the screen; taken out, only
    // the recorder holds them.
    platform::deleteIfDetached(m_voiceView);
    platform::deleteIfDetached(m_voiceBack);
}

void VoiceNoteRecorder::buildVoicePanel(platform::View *host, double barWidth)
{
    if (!host)
        return;
    // The tracked pointer turns null when the panel is destroyed along with its host, so a new
    // panel is built then; otherwise the old one is reused with its button and targets.
    if (!m_voiceView) {
        m_voiceView = new platform::View;
        m_voiceView->setBackgroundColor(Qt::white);
        m_recordButton = new platform::Button(QRectF(82, 26.5, 156, 159));
        m_recordButton->setBackgroundImage(platform::Image::named(QStringLiteral("speaker.png")));
        m_recordButton->setBackgroundColor(Qt::transparent);
        m_recordButton->addTarget(platform::Control::Event::TouchDown, [this](platform::Control *) { recordStart(); });
        m_recordButton->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { recordEnd(); });
        m_recordButton->addTarget(platform::Control::Event::TouchUpOutside, [this](platform::Control *) { recordCancel(); });
        m_voiceView->addSubview(m_recordButton);
    }
    // Set on every call, so a changed host height or bar width is picked up: a host 568 high puts
    // the panel at y = 568 - 216 = 352.
    m_voiceView->setFrame(QRectF(0, host->bounds().height() - kPanelHeight, barWidth, kPanelHeight));
    host->addSubview(m_voiceView);

    if (!m_voiceBack) {
        const QRectF screen = platform::Screen::main().bounds();
        // Centred across, but the vertical place is worked out from 211 and not from the overlay's
        // own height of 97, so it sits 57 points above the middle. On a 320 by 568 screen it
        // starts at (77.5, 178.5).
        m_voiceBack = new platform::ImageView(QRectF((screen.width() - 165) / 2, (screen.height() - 211) / 2, 165, 97),
                                              platform::Image::named(QStringLiteral("publishVoiceBack.png")));
        m_voiceBack->setBackgroundColor(Qt::transparent);
        m_voiceBack->setHidden(true);
        m_voiceImage = new platform::ImageView(QRectF(30, 20, 18, 25), platform::Image::named(QStringLiteral("audio_bg.png")));
        m_voiceBack->addSubview(m_voiceImage);
        // The labels are laid out from the overlay's 165 by 97: the timer is 165 - 75 = 90 wide
        // and ends at x = 145, the hint fills the bottom 35 from y = 62.
        const double width = m_voiceBack->bounds().width();
        const double height = m_voiceBack->bounds().height();
        m_timerLabel = new platform::Label(QRectF(55, 12, width - 75, 40), QStringLiteral("00:00:00"));
        m_timerLabel->setFont(platform::Font::system(30));
        m_timerLabel->setTextColor(Qt::white);
        m_timerLabel->setTextAlignment(Qt::AlignHCenter);
        m_voiceBack->addSubview(m_timerLabel);
        m_stopwatch = new platform::StopwatchLabel(m_timerLabel, this);
        m_hintLabel = new platform::Label(QRectF(0, height - 35, width, 35));
        m_hintLabel->setFont(platform::Font::system(17));
        m_hintLabel->setTextColor(Qt::white);
        m_hintLabel->setTextAlignment(Qt::AlignHCenter);
        m_voiceBack->addSubview(m_hintLabel);
        m_voiceBack->bringSubviewToFront(m_hintLabel);
    }
    host->addSubview(m_voiceBack);
}

void VoiceNoteRecorder::removeVoicePanel()
{
    // Detached, not deleted: m_voiceView still points at the panel, so the next buildVoicePanel()
    // puts the same one back, and the destructor frees it if that never happens.
    if (m_voiceView)
        m_voiceView->removeFromSuperview();
}

bool VoiceNoteRecorder::canRecord()
{
    bool result = true;
    // Below 7.0 no permission is requested and the result stays true. Versions are compared as
    // numbers because as text "10.0" would sort before "7.0".
    if (QVersionNumber::fromString(platform::Device::systemVersion()) >= QVersionNumber(7, 0)) {
        platform::AudioSession::shared().requestRecordPermission([&result](bool granted) {
            result = granted;
            if (!granted) {
                platform::Dispatch::main([] {
                    auto *alert = new platform::AlertView(QString(), QString::fromUtf8(kVoiceNoteMicrophoneMessage), nullptr,
                                                          QStringLiteral("我知道了"));
                    alert->show();
                });
            }
        });
    }
    return result;
}

void VoiceNoteRecorder::recordStart()
{
    if (!canRecord())
        return;
    if (m_voiceBack)
        m_voiceBack->setHidden(false);
    if (m_hintLabel)
        m_hintLabel->setText(QStringLiteral("手指上滑，取消发送"));
    if (m_stopwatch) {
        m_stopwatch->reset();
        m_stopwatch->start();
    }
    auto &session = platform::AudioSession::shared();
    session.setCategory(platform::AudioSession::Category::PlayAndRecord);
    session.setActive(true);
    // The format has to match what encodePcmToMp3() expects, 11025 Hz in stereo; a change here
    // alone would give an MP3 with the wrong speed or channels. If no recorder comes back, the
    // release reads a length of 0 and treats the note as too short.
    m_recorder = platform::AudioRecorder::create(m_urlPlay, {11025.0, 2});
    if (m_recorder) {
        m_recorder->prepareToRecord();
        m_recorder->record();
    }
}

void VoiceNoteRecorder::recordEnd()
{
    if (m_stopwatch)
        m_stopwatch->pause();
    // Taken before stop(), while the recording still runs. A missing recorder counts as 0 seconds,
    // so the branch for long enough notes can use m_recorder without a check.
    const double t = m_recorder ? m_recorder->currentTime() : 0.0;
    if (t < kMinimumSeconds) {
        m_recorderTime = 0;
        if (m_hintLabel)
            m_hintLabel->setText(QStringLiteral("录音太短,取消发送"));
        discardRecording();
    } else {
        if (m_hintLabel)
            m_hintLabel->setText(QStringLiteral("录音完成"));
        // Rounds up, so 2.0 gives 2 and 2.3 gives 3. Going through float first drops tiny
        // excesses: 2.00000001 becomes 2.0 and stays 2. It is set before the callbacks run, so
        // they can read it.
        m_recorderTime = static_cast<qint64>(std::ceil(static_cast<float>(t)));
        // A recording the disk took only in part leaves no file: its conversion fails, and no
        // MP3 (not even an earlier one) is left to send.
        m_recorder->stop();
        // Needs the recorder stopped, since it reads the finished file back. The preview player is
        // made before onRecordingKept, so that callback already finds it in avPlay().
        if (audio_PCMtoMP3()) {
            if (m_makesPreview)
                makePreviewPlayer();
            if (onRecordingKept)
                onRecordingKept();
        } else {
            m_recorderTime = 0;
            if (m_hintLabel)
                m_hintLabel->setText(QStringLiteral("录音失败"));
            if (onConversionFailed)
                onConversionFailed();
        }
    }
    scheduleHide();
}

void VoiceNoteRecorder::recordCancel()
{
    // discardRecording() removes only the raw recording, so the MP3 of an earlier kept note is
    // still there; a composer that keeps the time keeps the length that belongs to it.
    if (!m_keepsTimeOnCancel)
        m_recorderTime = 0;
    if (m_hintLabel)
        m_hintLabel->setText(QStringLiteral("取消录音"));
    if (m_stopwatch)
        m_stopwatch->pause();
    discardRecording();
    scheduleHide();
}

void VoiceNoteRecorder::discardRecording()
{
    if (m_recorder)
        m_recorder->deleteRecording();
}

void VoiceNoteRecorder::scheduleHide()
{
    // The delay leaves the closing hint readable for a moment; kept, short, failed and cancelled
    // notes all end here.
    platform::Dispatch::after(kHideDelayMs, this, [this] { hideVoiceBack(); });
}

void VoiceNoteRecorder::hideVoiceBack()
{
    if (m_voiceBack)
        m_voiceBack->setHidden(true);
    // Reset only once the overlay is hidden, so the paused final time stays on show until then.
    if (m_stopwatch)
        m_stopwatch->reset();
}

void VoiceNoteRecorder::makePreviewPlayer()
{
    QFile file(m_mp3PathString);
    // Dropped first, so when the file can't be opened avPlay() is null and does not play an
    // earlier note.
    m_avPlay.reset();
    if (file.open(QIODevice::ReadOnly)) {
        m_avPlay = platform::SoundPlayer::create(file.readAll());
        if (m_avPlay)
            m_avPlay->setVolume(1.0f);
    }
    // Replaces the PlayAndRecord category from recordStart(), whether or not a player was made;
    // the next recordStart() sets it again.
    platform::AudioSession::shared().setCategory(platform::AudioSession::Category::SoloAmbient);
}

bool VoiceNoteRecorder::audio_PCMtoMP3()
{
    m_mp3PathString = platform::Sandbox::home() + QStringLiteral("/Documents/downloadFile.mp3");
    // Removed before the first check that can fail, so an early return leaves no older MP3 under
    // this name.
    QFile::remove(m_mp3PathString);

    QFile pcm(m_urlPlay);
    // The encoder takes raw samples from the current position, so the header must be skipped or it
    // would be encoded as sound. A file shorter than the header counts as a failure.
    if (!pcm.open(QIODevice::ReadOnly) || pcm.size() < platform::AudioRecorder::kHeaderSize
        || !pcm.seek(platform::AudioRecorder::kHeaderSize))
        return false;
    // The MP3 takes its name only once all of it reached the disk: a cut one is never sent
    // as if it were the recording.
    platform::AtomicFile mp3(m_mp3PathString);
    return mp3.open() && encodePcmToMp3(pcm, mp3.device()) && mp3.commit();
}
