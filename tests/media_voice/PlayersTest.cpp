/*
 * Plays and records clips against a fake sound player that notes its calls, so a test ends or
 * breaks a clip by hand with finish() or failDecoding() and then waits on the event loop for the
 * result. RecordAudio answers through status numbers gathered in a StatusLog, while AudioPlayer is
 * judged by the images of its view and by avPlay() turning null. Clips come from the voice cache
 * folder, from a local server or straight from bytes. Tests that need real decoding uninstall the
 * fake first, and the recorder test puts its own factory in place and clears it at the end.
 */
#include "media/voice/AudioPlayer.h"
#include "media/voice/CustomVoiceView.h"
#include "media/voice/RecordAudio.h"
#include "media/voice/RecordAudioDelegate.h"
#include "media/voice/VoiceCache.h"

#include "platform/av/AudioSession.h"
#include "platform/av/FileFedRecorder.h"
#include "platform/av/RecordingSoundPlayer.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include "support/FakeServer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

using platform::RecordingSoundPlayer;
using testsupport::FakeReply;

namespace {

// Keeps what the delegate hears in order of arrival. In these tests 0 means the clip started, 1
// that it ended, was stopped or would not start, and 2 that it broke while playing.
class StatusLog : public RecordAudioDelegate {
public:
    void RecordStatus(int status) override { statuses << status; }
    void recordVolumn(double level) override { levels << level; }
    QList<int> statuses;
    QList<double> levels;
};

// An unreadable fixture gives empty bytes here without failing, so a missing file shows up only in
// the caller's own expectations.
QByteArray playersFixture(const QString &name)
{
    QFile file(testsupport::fixturePath(QStringLiteral("voice/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compares bitmaps, since the view is asked for its image and not for a name. A view that still
// animates counts as not showing the image, even when its still image is already the right one.
bool showsImage(platform::ImageView *view, const QString &name)
{
    return !view->isAnimating() && view->image().bitmap() == platform::Image::named(name).bitmap();
}

class PlayersTest : public testsupport::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        RecordingSoundPlayer::install();
    }
    void TearDown() override
    {
        // The order matters: requests are cancelled before the objects that wait for them go with
        // the screen, and the loop then runs once more while the fake player and the sandbox are
        // still in place.
        platform::HttpQueue::shared().cancelAll();
        screen.reset();
        testsupport::spin();
        RecordingSoundPlayer::uninstall();
        SandboxTest::TearDown();
    }
    // Puts a clip in the cache folder without a fetch, under a plain name instead of a hash. The
    // file closes on return, so the bytes are written out before a player opens the path.
    QString writeClip(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(VoiceCache::voiceFileDocumentPath()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Gives the player the clip through the caller's contract and waits for it to be asked.
    void tapClip(AudioPlayer &player, CustomVoiceView &view, const QString &path)
    {
        // A tap on the view the player already holds goes straight to play(), which is how a
        // second tap stops a clip. For another view the old clip is stopped first, while the
        // player still holds the old view and can set it back to its idle image.
        if (player.voiceView() != &view) {
            player.stop();
            player.setVoiceView(&view);
            player.setPathString(path);
        }
        player.play();
        testsupport::spin();
    }

    // Stands in for the screen that owns a VoiceCache: resetting it deletes the cache, which is
    // why the tests never delete one themselves.
    std::unique_ptr<QObject> screen = std::make_unique<QObject>();
    // A member, so it outlives the RecordAudio objects that tests build on the stack with this log
    // as their delegate.
    StatusLog log;
};

} // namespace

TEST_F(PlayersTest, RecordAudioReportsStartAndStopAndRoutesToTheSpeaker)
{
    // The audio session is shared by the whole process, so calls left by earlier tests would
    // otherwise be in the list compared below.
    platform::AudioSession::shared().clearCalls();
    RecordAudio audio(screen.get());
    audio.setDelegate(&log);
    // No clip has been played yet: creating the object is enough to set up the session, with the
    // category first and activation last.
    EXPECT_EQ(platform::AudioSession::shared().calls(),
              QStringList({QStringLiteral("category PlayAndRecord"), QStringLiteral("speaker on"), QStringLiteral("active on")}));

    audio.play("ID3 clip");
    // The start is reported later, from the event loop, so the player's calls can be checked only
    // after status 0 has come in.
    ASSERT_TRUE(testsupport::waitFor([&] { return log.statuses == QList<int>{0}; }));
    EXPECT_EQ(RecordingSoundPlayer::last()->calls(),
              QStringList({QStringLiteral("prepare"), QStringLiteral("volume 1"), QStringLiteral("play")}));
    RecordingSoundPlayer::last()->finish();
    ASSERT_TRUE(testsupport::waitFor([&] { return log.statuses == QList<int>({0, 1}); }));
    EXPECT_EQ(audio.avPlayer(), nullptr);

    // A second tap while it plays stops it, and starts nothing new.
    audio.play("ID3 clip");
    // The third status is the 0 of this second clip; the next tap has to find it playing, or it
    // would start a clip instead of stopping one.
    ASSERT_TRUE(testsupport::waitFor([&] { return log.statuses.size() == 3; }));
    audio.play("ID3 clip");
    // There is no wait before this check, so the stop has to report its 1 within the call to
    // play().
    EXPECT_EQ(log.statuses, QList<int>({0, 1, 0, 1}));
    // Three calls to play() so far, but two players: the tap that stopped the clip made none.
    EXPECT_EQ(RecordingSoundPlayer::made().size(), 2);
    audio.stopPlay();
    // With nothing playing, stopPlay() reports nothing, so the count stays at 4.
    EXPECT_EQ(log.statuses.size(), 4);

    // Broken while it plays: status 2.
    audio.play("ID3 clip");
    ASSERT_TRUE(testsupport::waitFor([&] { return log.statuses.size() == 5; }));
    // A failure after the start is told apart from a clip that never starts, which reports 1 in
    // the next test.
    RecordingSoundPlayer::last()->failDecoding();
    ASSERT_TRUE(testsupport::waitFor([&] { return log.statuses.size() == 6; }));
    EXPECT_EQ(log.statuses.last(), 2);
    EXPECT_EQ(audio.avPlayer(), nullptr);
}

TEST_F(PlayersTest, RecordAudioTriesAClipThatWillNotStartOnceMoreUnlessForRecord)
{
    // The flag decides the number of attempts. With forRecord false the first failure sets it and
    // tries again, giving 2 players; with it already true the first failure is final, giving 1.
    // The caller hears a single status either way.
    const struct {
        const char *name;
        QByteArray data;
        bool forRecord;
        int players;
    } cases[] = {
        {"undecodable, first try", "<html>404</html>", false, 2},
        {"undecodable, forRecord", "<html>404</html>", true, 1},
        {"no data, first try", QByteArray(), false, 2},
        {"no data, forRecord", QByteArray(), true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Installing again starts the list of made players afresh, so each case counts its own: 2,
        // 1, 2, 1 and not a running total.
        RecordingSoundPlayer::install();
        StatusLog statuses;
        // Declared after its delegate, so it is destroyed first and cannot report to a log that is
        // gone.
        RecordAudio audio;
        audio.setDelegate(&statuses);
        audio.setForRecord(c.forRecord);
        audio.play(c.data);
        ASSERT_TRUE(testsupport::waitFor([&] { return !statuses.statuses.isEmpty(); }));
        // Gives a second status or a third player the chance to appear before the counts are
        // checked.
        testsupport::spin();
        EXPECT_EQ(statuses.statuses, QList<int>{1});
        EXPECT_EQ(RecordingSoundPlayer::made().size(), c.players);
        // The failed first attempt leaves forRecord set for the caller to reset.
        EXPECT_TRUE(audio.forRecord());
        EXPECT_EQ(audio.avPlayer(), nullptr);
    }
}

// The notice screen's road: fetch into the cache, play; an error page that came back as
// 200 is no clip: it is dropped from the cache so that the next tap fetches again.
TEST_F(PlayersTest, AClipThatDoesNotPlayLeavesTheCacheAndIsFetchedAgain)
{
    testsupport::FakeServer server;
    server.on("GET", "/voice/bad.mp3", FakeReply::html("<html>maintenance</html>", 200));
    server.on("GET", "/voice/good.mp3", FakeReply::text("ID3 good clip"));
    auto *cache = new VoiceCache(screen.get());
    RecordAudio audio(screen.get());
    audio.setDelegate(&log);

    cache->playClip(server.url(QStringLiteral("/voice/bad.mp3")), &audio);
    ASSERT_TRUE(testsupport::waitFor([&] { return !log.statuses.isEmpty(); }));
    // Status 1 also stands for a clip that would not start, and the cached file has to be gone by
    // the time it is reported.
    EXPECT_EQ(log.statuses, QList<int>{1});
    EXPECT_FALSE(QFile::exists(VoiceCache::cachedFilePath(server.url(QStringLiteral("/voice/bad.mp3")))));
    cache->playClip(server.url(QStringLiteral("/voice/bad.mp3")), &audio);
    ASSERT_TRUE(testsupport::waitFor([&] { return log.statuses.size() == 2; }));
    // Two taps make two requests. The second attempt inside RecordAudio uses the bytes it already
    // has and asks the server for nothing.
    EXPECT_EQ(server.requestCount(), 2);

    cache->playClip(server.url(QStringLiteral("/voice/good.mp3")), &audio);
    ASSERT_TRUE(testsupport::waitFor([&] { return log.statuses.size() == 3; }));
    EXPECT_EQ(log.statuses.last(), 0);
    // The same RecordAudio plays a good clip after two failures, and the player receives the bytes
    // as the server sent them.
    EXPECT_EQ(RecordingSoundPlayer::last()->data(), "ID3 good clip");
    EXPECT_TRUE(QFile::exists(VoiceCache::cachedFilePath(server.url(QStringLiteral("/voice/good.mp3")))));
}

TEST_F(PlayersTest, AudioPlayerAnimatesWhilePlayingAndShowsTheIdleImageOfItsType)
{
    const QString path = writeClip(QStringLiteral("clip.mp3"), "ID3 clip");
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        AudioPlayer player;
        player.setImageType(type);
        CustomVoiceView view;
        tapClip(player, view, path);
        ASSERT_TRUE(testsupport::waitFor([&] { return view.playImage()->isAnimating(); }));
        const QString frame = AudioPlayer::waveImageFormat(type);
        ASSERT_EQ(view.playImage()->animationImages().size(), 3);
        // The three frames are numbered from 1, so i = 0 compares with the name made by arg(1).
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(view.playImage()->animationImages().at(i).bitmap(), platform::Image::named(frame.arg(i + 1)).bitmap());
        EXPECT_EQ(view.playImage()->animationDuration(), 1.0);
        EXPECT_TRUE(player.isProcessing());
        // Playback here uses another category than RecordAudio, which asks for PlayAndRecord.
        EXPECT_EQ(platform::AudioSession::shared().category(), platform::AudioSession::Category::SoloAmbient);

        RecordingSoundPlayer::last()->finish();
        ASSERT_TRUE(testsupport::waitFor([&] { return player.avPlay() == nullptr; }));
        EXPECT_TRUE(showsImage(view.playImage(), AudioPlayer::idleImageName(type)));
        // The view is let go at the end of a clip, so a later tap through tapClip() hands over
        // view and path again.
        EXPECT_EQ(player.voiceView(), nullptr);
    }
    // The loop compares the view with whatever idleImageName() returns; only these lines pin the
    // names themselves.
    EXPECT_EQ(AudioPlayer::idleImageName(0), QStringLiteral("parentVoice.png"));
    EXPECT_EQ(AudioPlayer::idleImageName(1), QStringLiteral("voice_play.png"));
    EXPECT_EQ(AudioPlayer::idleImageName(2), QStringLiteral("voice_play_white.png"));
}

TEST_F(PlayersTest, AudioPlayerTapStopsThePlayingClipAndTheNextTapReplaysFromTheStart)
{
    const QString first = writeClip(QStringLiteral("first.mp3"), "ID3 first");
    const QString second = writeClip(QStringLiteral("second.mp3"), "ID3 second");
    AudioPlayer player;
    player.setImageType(2);
    CustomVoiceView one, two;
    tapClip(player, one, first);
    ASSERT_TRUE(testsupport::waitFor([&] { return one.playImage()->isAnimating(); }));
    tapClip(player, one, first);
    EXPECT_TRUE(showsImage(one.playImage(), QStringLiteral("voice_play_white.png")));
    // The stopping tap pauses the player that was running, so the last player made is still the
    // first one.
    EXPECT_EQ(RecordingSoundPlayer::last()->calls().last(), QStringLiteral("pause"));
    EXPECT_FALSE(player.isProcessing());

    tapClip(player, one, first);
    ASSERT_TRUE(testsupport::waitFor([&] { return one.playImage()->isAnimating(); }));
    // The first tap made one player, the second none and the third a new one, which starts at 0
    // and does not resume where the pause left off.
    EXPECT_EQ(RecordingSoundPlayer::made().size(), 2);
    EXPECT_EQ(RecordingSoundPlayer::last()->startedAt(), 0.0);

    // Another clip while this one plays: this one goes idle, the other starts.
    tapClip(player, two, second);
    ASSERT_TRUE(testsupport::waitFor([&] { return two.playImage()->isAnimating(); }));
    EXPECT_TRUE(showsImage(one.playImage(), QStringLiteral("voice_play_white.png")));
    EXPECT_EQ(RecordingSoundPlayer::last()->data(), "ID3 second");
}

TEST_F(PlayersTest, AudioPlayerNeverAnimatesAFileItCannotPlay)
{
    // A missing or empty file is turned away before a player is made. An error page has bytes, so
    // one player tries it, without the second attempt that RecordAudio makes.
    const struct {
        const char *name;
        QString path;
        int players;
    } cases[] = {
        {"missing file", QDir(VoiceCache::voiceFileDocumentPath()).filePath(QStringLiteral("gone.mp3")), 0},
        {"empty file", writeClip(QStringLiteral("empty.mp3"), QByteArray()), 0},
        {"an error page", writeClip(QStringLiteral("page.mp3"), "<html>404</html>"), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSoundPlayer::install();
        AudioPlayer player;
        player.setImageType(1);
        CustomVoiceView view;
        tapClip(player, view, c.path);
        ASSERT_TRUE(testsupport::waitFor([&] { return player.avPlay() == nullptr; }));
        testsupport::spin();
        // An empty list shows that the animation was never set up, which is more than finding it
        // stopped.
        EXPECT_TRUE(view.playImage()->animationImages().isEmpty());
        EXPECT_TRUE(showsImage(view.playImage(), QStringLiteral("voice_play.png")));
        EXPECT_EQ(RecordingSoundPlayer::made().size(), c.players);
        // A cached file that does not play is gone, so the next tap fetches it again.
        EXPECT_FALSE(QFile::exists(c.path));
    }
}

// The real media backend, no fake: a half-second MP3 plays to its end.
TEST_F(PlayersTest, AudioPlayerPlaysARealMp3ToItsEnd)
{
    // From here the clip goes through real decoding, hence the longer waits of 15 seconds for
    // start and end.
    RecordingSoundPlayer::uninstall();
    const QString path = writeClip(QStringLiteral("tone.mp3"), playersFixture(QStringLiteral("tone-half.mp3")));
    AudioPlayer player;
    CustomVoiceView view;
    tapClip(player, view, path);
    ASSERT_TRUE(testsupport::waitFor([&] { return view.playImage()->isAnimating(); }, std::chrono::seconds(15)));
    ASSERT_TRUE(testsupport::waitFor([&] { return player.avPlay() == nullptr; }, std::chrono::seconds(15)));
    // No image type was set, so the default has to show the same idle image as type 0.
    EXPECT_TRUE(showsImage(view.playImage(), QStringLiteral("parentVoice.png")));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(PlayersTest, AudioTimeAndAmrConversion)
{
    RecordingSoundPlayer::uninstall();
    // The tolerance accepts 0.3 to 0.7 seconds for the half-second clip.
    EXPECT_NEAR(RecordAudio::getAudioTime(playersFixture(QStringLiteral("tone-half.mp3"))), 0.5, 0.2);
    EXPECT_EQ(RecordAudio::getAudioTime("<html>not a clip</html>"), 0.0);
    EXPECT_TRUE(RecordAudio::decodeAmr(QByteArray()).isEmpty());
    // Ten frames of 320 bytes behind a 48-byte header: 10 * 320 + 48 = 3248.
    EXPECT_EQ(RecordAudio::decodeAmr(playersFixture(QStringLiteral("mode7.amr"))).size(), 3248);
}

TEST_F(PlayersTest, TheRecorderWritesMonoPcmToTheTemporaryFolderAndReportsLevels)
{
    const QString pcmPath = QDir(homePath()).filePath(QStringLiteral("speech.pcm"));
    QFile pcm(pcmPath);
    ASSERT_TRUE(pcm.open(QIODevice::WriteOnly));
    // The samples are little-endian 16-bit, so the bytes 00 40 read as 0x4000 = 16384, half of
    // 32768.
    pcm.write(QByteArray::fromHex("00400040"));  // two samples at half scale
    pcm.close();
    double now = 0;
    platform::AudioRecorderSettings asked;
    // The factory notes the settings it is asked for and returns a recorder fed from the file,
    // with its clock read from now.
    platform::AudioRecorder::setFactory([&](const QString &path, const platform::AudioRecorderSettings &settings) {
        asked = settings;
        return std::make_unique<platform::FileFedRecorder>(path, settings, pcmPath, [&] { return now; });
    });
    RecordAudio audio;
    audio.setDelegate(&log);
    audio.startRecord();
    EXPECT_EQ(asked.sampleRate, 8000.0);
    EXPECT_EQ(asked.channels, 1);
    EXPECT_TRUE(asked.meteringEnabled);
    ASSERT_TRUE(testsupport::waitFor([&] { return !log.levels.isEmpty(); }));
    EXPECT_NEAR(log.levels.first(), 0.0, 1e-6);  // nothing recorded yet: silence
    // Moving the clock on lets the recorder take in both samples before it is stopped.
    now = 3;
    const QUrl url = audio.stopRecord();
    const QString file = url.toLocalFile();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(platform::Sandbox::tmp()).absoluteFilePath());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.caf$")).match(QFileInfo(file).fileName()).hasMatch());
    QFile recorded(file);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    // Two 16-bit samples make the 4 data bytes that the header has to announce.
    EXPECT_EQ(recorded.readAll(), platform::AudioRecorder::header(asked, 4) + QByteArray::fromHex("00400040"));
    const int reported = log.levels.size();
    testsupport::spin(std::chrono::milliseconds(20));
    // Once recording has stopped, no further level may reach the delegate.
    EXPECT_EQ(log.levels.size(), reported);
    // The factory refers to local variables of this test, so it must not stay set once they are
    // gone.
    platform::AudioRecorder::setFactory({});
}
