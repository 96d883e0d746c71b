/*
 * Drives a voice note recorder through its record button with the microphone replaced by a PCM
 * file and the clock by a number the tests move by hand. Pressing makes the recorder ask the
 * factory for a file-fed one; moving the clock stands for holding; releasing ends the recording,
 * and the tests then look at the length, the hint, the MP3 and the count of kept notes. The
 * fixture's factory and clock are process-wide hooks that point back into it, so teardown unhooks
 * them. The last test needs none of this and feeds the encoder from memory buffers.
 */
#include "media/voice/VoiceNoteRecorder.h"

#include "platform/av/AudioSession.h"
#include "platform/av/FileFedRecorder.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/StopwatchLabel.h"
#include "platform/ui/View.h"

#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look
// alike; callers that need real bytes check for that themselves.
QByteArray voiceNoteFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class VoiceNoteRecorderTest : public testsupport::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        pcmPath = testsupport::fixturePath(QStringLiteral("voice/sine440_3s.pcm"));
        // The lambdas read pcmPath and the clock through the fixture when they run, so a test can
        // change the sound between two recordings. The settings asked for last stay in the fixture
        // for checking.
        platform::AudioRecorder::setFactory([this](const QString &path, const platform::AudioRecorderSettings &s) {
            settings = s;
            return std::make_unique<platform::FileFedRecorder>(path, s, pcmPath, [this] { return now; });
        });
        platform::StopwatchLabel::setClock([this] { return now; });
        platform::AudioSession::setRecordPermissionForTesting(true);
        host = std::make_unique<platform::View>(QRectF(0, 0, 320, 568));
        recorder = new VoiceNoteRecorder(host.get());
        recorder->onRecordingKept = [this] { ++kept; };
        recorder->buildVoicePanel(host.get(), 320);
    }
    void TearDown() override
    {
        // The view tree goes first, while the clock and factory it may still use are in place, and
        // the event loop then runs once more. After that the hooks are cleared, as they hold a
        // pointer to this fixture.
        host.reset();
        testsupport::spin();
        platform::AudioRecorder::setFactory({});
        platform::StopwatchLabel::setClock({});
        platform::AudioSession::setRecordPermissionForTesting(std::nullopt);
        SandboxTest::TearDown();
    }
    // Holds the record button for `seconds` and lifts the finger inside or outside it.
    void hold(double seconds, bool inside = true)
    {
        recorder->voiceButton()->sendActions(platform::Control::Event::TouchDown);
        now += seconds;
        // Brings the stopwatch to the moved clock at once instead of waiting for its own tick.
        recorder->stopwatch()->refresh();
        recorder->voiceButton()->sendActions(inside ? platform::Control::Event::TouchUpInside
                                                    : platform::Control::Event::TouchUpOutside);
    }
    // Waits instead of checking once, because the overlay is hidden and its timer set back to
    // 00:00 some time after the release. Tests that record again wait for this first, so that the
    // next press starts from a clean overlay.
    bool overlayGone()
    {
        return testsupport::waitFor([this] {
            return recorder->voiceBack()->hidden() && recorder->timerLabel()->text() == QStringLiteral("00:00");
        });
    }

    QString pcmPath;
    // The starting value does not matter; a recording's length is the difference between two
    // readings.
    double now = 1000;
    int kept = 0;
    platform::AudioRecorderSettings settings;
    std::unique_ptr<platform::View> host;
    VoiceNoteRecorder *recorder = nullptr;
};

TEST_F(VoiceNoteRecorderTest, KeepsRoundsOrDiscardsByLengthAndHidesTheOverlay)
{
    // Under two seconds a note is dropped, and from two seconds on its length is rounded up to
    // whole seconds: 1.99 gives 0, 2.0 gives 2, 2.4 gives 3 and 7.3 gives 8. Lifting the finger
    // outside the button drops it whatever its length, so 10.0 gives 0.
    struct Case {
        double seconds;
        bool inside;
        qint64 recorderTime;
        const char *hint;
    } cases[] = {
        {2.0, true, 2, "录音完成"},
        {1.99, true, 0, "录音太短,取消发送"},
        {2.4, true, 3, "录音完成"},
        {3.0, true, 3, "录音完成"},
        {7.3, true, 8, "录音完成"},
        {10.0, false, 0, "取消录音"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        const int keptBefore = kept;
        recorder->voiceButton()->sendActions(platform::Control::Event::TouchDown);
        EXPECT_FALSE(recorder->voiceBack()->hidden());
        EXPECT_EQ(recorder->hintLabel()->text(), QStringLiteral("手指上滑，取消发送"));
        now += c.seconds;
        recorder->stopwatch()->refresh();
        EXPECT_EQ(recorder->timerLabel()->text(), platform::StopwatchLabel::format(c.seconds));
        recorder->voiceButton()->sendActions(c.inside ? platform::Control::Event::TouchUpInside
                                                      : platform::Control::Event::TouchUpOutside);
        EXPECT_EQ(recorder->recorderTime(), c.recorderTime);
        // Read straight after the release, before the overlay goes.
        EXPECT_EQ(recorder->hintLabel()->text(), QString::fromUtf8(c.hint));
        EXPECT_EQ(kept - keptBefore, c.recorderTime > 0 ? 1 : 0);
        // A discarded recording leaves no file behind; a kept one has its MP3.
        EXPECT_EQ(QFile::exists(recorder->urlPlay()), c.recorderTime > 0);
        if (c.recorderTime > 0) {
            EXPECT_GT(QFileInfo(recorder->mp3PathString()).size(), 1000);
        }
        EXPECT_TRUE(overlayGone());
    }
    // These are the settings of the last recording made in the loop.
    EXPECT_EQ(settings.sampleRate, 11025.0);
    EXPECT_EQ(settings.channels, 2);
    EXPECT_EQ(recorder->urlPlay(), platform::Sandbox::home() + QStringLiteral("/Documents/downloadFile.caf"));
}

TEST_F(VoiceNoteRecorderTest, TheMp3IsWhatTheLameCommandMakesAfterOurTagFrame)
{
    hold(3.0);
    ASSERT_EQ(recorder->recorderTime(), 3);
    const QByteArray ours = voiceNoteFileBytes(recorder->mp3PathString());

    QTemporaryDir dir;
    const QString theirs = dir.filePath(QStringLiteral("lame.mp3"));
    QProcess lame;
    // The same raw input is described to the command: 11.025 kHz, signed 16-bit little-endian
    // samples, VBR quality 4. The -t option leaves out the VBR tag frame, which is why the two
    // files differ at the start.
    lame.start(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-r"), QStringLiteral("-s"),
                                        QStringLiteral("11.025"), QStringLiteral("--bitwidth"), QStringLiteral("16"),
                                        QStringLiteral("--signed"), QStringLiteral("--little-endian"),
                                        QStringLiteral("-V"), QStringLiteral("4"), QStringLiteral("-t"), pcmPath, theirs});
    // A command that could not be started also makes this false, so a machine without it fails
    // here and not at the comparison.
    ASSERT_TRUE(lame.waitForFinished(-1)) << "the lame command (scripts/packages.txt) is needed";
    ASSERT_EQ(lame.exitCode(), 0);
    const QByteArray expected = voiceNoteFileBytes(theirs);
    ASSERT_FALSE(expected.isEmpty());
    // Our encoder leaves its empty VBR-tag frame at the start; the rest is the same stream.
    EXPECT_EQ(ours.size() - expected.size(), 208);
    // Together with the size check this shows that exactly 208 bytes come before an otherwise
    // identical stream.
    EXPECT_TRUE(ours.endsWith(expected));
}

TEST_F(VoiceNoteRecorderTest, ASecondRecordingReplacesTheFirstMp3)
{
    hold(3.0);
    const QByteArray first = voiceNoteFileBytes(recorder->mp3PathString());
    ASSERT_TRUE(overlayGone());
    // The second recording is a shorter piece of the same tone.
    QTemporaryDir dir;
    pcmPath = dir.filePath(QStringLiteral("short.pcm"));
    QFile shortPcm(pcmPath);
    ASSERT_TRUE(shortPcm.open(QIODevice::WriteOnly));
    // One second of sound: 11025 frames of two channels with two bytes each, 44100 bytes. The
    // recorder still reports 2, since its length follows the time held and not the sound fed in.
    shortPcm.write(voiceNoteFileBytes(testsupport::fixturePath(QStringLiteral("voice/sine440_3s.pcm"))).left(11025 * 4));
    shortPcm.close();
    hold(2.0);
    const QByteArray second = voiceNoteFileBytes(recorder->mp3PathString());
    EXPECT_EQ(recorder->recorderTime(), 2);
    EXPECT_FALSE(second.isEmpty());
    EXPECT_LT(second.size(), first.size());
}

TEST_F(VoiceNoteRecorderTest, ABrokenRecordingFileSendsNothing)
{
    // The sizes sit on both sides of a 4096-byte header: 4095 bytes are refused, while 4096 are a
    // whole header followed by zero samples.
    struct Case {
        const char *name;
        int bytes; // -1: no file at all
    } cases[] = {{"missing", -1}, {"header only, cut short", 4095}, {"header without sound", 4096}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder->voiceButton()->sendActions(platform::Control::Event::TouchDown);
        now += 3;
        // The recording file is replaced behind the recorder's back before it ends.
        recorder->recorder()->stop();
        QFile::remove(recorder->urlPlay());
        if (c.bytes >= 0) {
            QFile file(recorder->urlPlay());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(c.bytes, '\0'));
        }
        // Stopped recorders report no time; the end step is driven directly.
        const int keptBefore = kept;
        if (c.bytes <= 4095) {
            EXPECT_FALSE(recorder->audio_PCMtoMP3());
            EXPECT_FALSE(QFile::exists(recorder->mp3PathString()));
        } else {
            // No sound at all still makes a valid (silent) MP3 stream.
            EXPECT_TRUE(recorder->audio_PCMtoMP3());
        }
        // Converting does not announce a kept note by itself, even when it succeeds.
        EXPECT_EQ(kept, keptBefore);
        // No release was sent in this test, so the overlay is taken down here before the next case
        // presses the button again.
        recorder->recordCancel();
        EXPECT_TRUE(overlayGone());
    }
}

TEST_F(VoiceNoteRecorderTest, AFailedConversionSaysSoAndKeepsNothing)
{
    // A folder where the MP3 should go: the MP3 cannot be opened for writing.
    ASSERT_TRUE(QDir().mkpath(platform::Sandbox::home() + QStringLiteral("/Documents/downloadFile.mp3/x")));
    // Three seconds would otherwise be kept as 3, so the zero below comes from the conversion and
    // not from the length.
    hold(3.0);
    EXPECT_EQ(recorder->recorderTime(), 0);
    EXPECT_EQ(recorder->hintLabel()->text(), QStringLiteral("录音失败"));
    EXPECT_EQ(kept, 0);
    EXPECT_TRUE(overlayGone());
}

TEST_F(VoiceNoteRecorderTest, ARefusedMicrophoneShowsTheAlertAndRecordsNothing)
{
    platform::AudioSession::setRecordPermissionForTesting(false);
    recorder->voiceButton()->sendActions(platform::Control::Event::TouchDown);
    EXPECT_TRUE(recorder->voiceBack()->hidden());
    EXPECT_EQ(recorder->recorder(), nullptr);
    // Must stop the test on failure, because taking the first alert of an empty list is not
    // allowed.
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::AlertView::visibleAlerts().isEmpty(); }));
    platform::AlertView *alert = platform::AlertView::visibleAlerts().first();
    EXPECT_TRUE(alert->title().isEmpty());
    EXPECT_EQ(alert->message(), QStringLiteral("Brightwick需要访问您的麦克风，请启用麦克风-设置/隐私/麦克风/Brightwick"));
    EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("我知道了"));
    // Closes the alert, which would otherwise outlive this test in the shared list.
    alert->clickButtonAtIndex(0);
}

TEST(VoiceNoteEncoder, EncodesFromTheReaderAndRefusesAFullWriter)
{
    QByteArray pcm(11025 * 4, '\0');
    // Fills the high byte of each 16-bit sample and leaves the low byte zero, giving a sawtooth:
    // sample 1 is 256, sample 63 is 16128, and sample 64 is back at 0.
    for (int i = 0; i < pcm.size(); i += 2)
        pcm[i + 1] = char((i / 2) % 64);
    QBuffer in(&pcm);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray out;
    QBuffer mp3(&out);
    ASSERT_TRUE(mp3.open(QIODevice::WriteOnly));
    EXPECT_TRUE(VoiceNoteRecorder::encodePcmToMp3(in, mp3));
    // An MP3 stream opens either with a frame, whose sync begins with byte 0xFF, or with an ID3
    // tag.
    EXPECT_TRUE(out.startsWith("\xff") || out.startsWith("ID3"));

    // The first run has read the buffer to its end; rewinding gives the second run sound to write.
    in.seek(0);
    QBuffer closed; // not open: every write fails
    EXPECT_FALSE(VoiceNoteRecorder::encodePcmToMp3(in, closed));
}

} // namespace
