/*
 * Exercises sound playback and the audio session. Players come from the SoundPlayer::create
 * factory, their callbacks are gathered as words in a list, and a test waits for the word it needs
 * before it looks at the player. The factory yields the Qt Multimedia player unless the recording
 * one is installed, so the test of the latter keeps everything it makes between install() and
 * uninstall(). The audio session is a single shared object, hence its test empties the call log
 * first and withdraws its permission answer last.
 */
#include "platform/av/AudioSession.h"
#include "platform/av/QtSoundPlayer.h"
#include "platform/av/RecordingSoundPlayer.h"

#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QByteArray halfSecondMp3()
{
    // A function that returns a value cannot use ASSERT, so a missing fixture is noted as a
    // failure and the caller goes on with empty bytes.
    QFile file(testsupport::fixturePath(QStringLiteral("voice/tone-half.mp3")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The handlers keep a plain pointer to this object, so it must not be copied or moved after
// watch() and must still exist whenever the player reports.
struct SoundPlayerEvents {
    QStringList seen;
    void watch(platform::SoundPlayer &player)
    {
        player.onStarted = [this] { seen << QStringLiteral("started"); };
        player.onFinished = [this] { seen << QStringLiteral("finished"); };
        player.onDecodeError = [this] { seen << QStringLiteral("decode error"); };
    }
};

} // namespace

// Through Qt Multimedia (no sound card needed): the clip begins and plays to its end.
TEST(QtSoundPlayer, PlaysAnMp3FromMemoryToItsEnd)
{
    auto player = platform::SoundPlayer::create(halfSecondMp3());
    // Makes sure the rest really tests the Qt player and not a recording one handed out by the
    // same factory.
    ASSERT_NE(dynamic_cast<platform::QtSoundPlayer *>(player.get()), nullptr);
    SoundPlayerEvents events;
    events.watch(*player);
    player->setVolume(1.0f);
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(testsupport::waitFor([&] { return events.seen.contains(QStringLiteral("finished")); }, 15s))
        << events.seen.join(QLatin1Char(',')).toStdString();
    // Comparing the whole list also rules out a second start or a decode error on the way.
    EXPECT_EQ(events.seen, QStringList({QStringLiteral("started"), QStringLiteral("finished")}));
    EXPECT_FALSE(player->isPlaying());
    // MP3 frames and encoder padding make the length inexact, so anything from 0.3 to 0.7 seconds
    // passes.
    EXPECT_NEAR(player->duration(), 0.5, 0.2);
}

TEST(QtSoundPlayer, BytesThatAreNoSoundReportADecodeError)
{
    const QByteArray cases[] = {QByteArray("<html><body><h1>404 Not Found</h1></body></html>"),
                                QByteArray(3000, '\x5a')};
    for (const QByteArray &bytes : cases) {
        auto player = platform::SoundPlayer::create(bytes);
        SoundPlayerEvents events;
        events.watch(*player);
        // play() accepts bytes it cannot decode, because the failure only comes to light later,
        // through the callback. After that, the same player refuses to play again.
        ASSERT_TRUE(player->play());
        ASSERT_TRUE(testsupport::waitFor([&] { return !events.seen.isEmpty(); }, 15s));
        EXPECT_EQ(events.seen, QStringList{QStringLiteral("decode error")});
        EXPECT_FALSE(player->isPlaying());
        EXPECT_FALSE(player->play());
    }
    // Empty data needs no decoding to be refused: play() itself answers false.
    EXPECT_FALSE(platform::SoundPlayer::create(QByteArray())->play());
}

TEST(QtSoundPlayer, LoadDurationReadsTheClipOrAnswersZero)
{
    EXPECT_NEAR(platform::SoundPlayer::create(halfSecondMp3())->loadDuration(), 0.5, 0.2);
    // Zero stands for unreadable bytes as well as for no bytes, so callers cannot tell the two
    // apart by the duration.
    EXPECT_EQ(platform::SoundPlayer::create(QByteArray("not a sound at all, just words"))->loadDuration(), 0.0);
    EXPECT_EQ(platform::SoundPlayer::create(QByteArray())->loadDuration(), 0.0);
}

TEST(RecordingSoundPlayer, StandsInForTheFactoryAndRecordsCalls)
{
    platform::RecordingSoundPlayer::install();
    {
        // Neither text is real audio: the recording player treats the first as a playable clip and
        // the second as one that fails to decode.
        auto good = platform::SoundPlayer::create("ID3 clip");
        auto bad = platform::SoundPlayer::create("<html>");
        ASSERT_EQ(platform::RecordingSoundPlayer::made().size(), 2);
        SoundPlayerEvents goodEvents, badEvents;
        goodEvents.watch(*good);
        badEvents.watch(*bad);
        good->setVolume(1.0f);
        EXPECT_TRUE(good->play());
        EXPECT_TRUE(bad->play());
        // Nothing is reported inside play() itself.
        EXPECT_TRUE(goodEvents.seen.isEmpty());
        ASSERT_TRUE(testsupport::waitFor([&] { return !goodEvents.seen.isEmpty() && !badEvents.seen.isEmpty(); }));
        EXPECT_EQ(goodEvents.seen, QStringList{QStringLiteral("started")});
        EXPECT_EQ(badEvents.seen, QStringList{QStringLiteral("decode error")});
        // The end of the clip is brought about by hand here. made() lists players in order of
        // creation, so first() is the good one.
        platform::RecordingSoundPlayer::made().first()->finish();
        ASSERT_TRUE(testsupport::waitFor([&] { return goodEvents.seen.size() == 2; }));
        EXPECT_EQ(goodEvents.seen.last(), QStringLiteral("finished"));
        // The log holds what the caller asked for, with 1.0f written as "volume 1"; finish()
        // leaves no entry.
        EXPECT_EQ(platform::RecordingSoundPlayer::made().first()->calls(),
                  QStringList({QStringLiteral("volume 1"), QStringLiteral("play")}));
    }
    // Players let go are deleted from the event loop.
    ASSERT_TRUE(testsupport::waitFor([] { return platform::RecordingSoundPlayer::last() == nullptr; }));
    platform::RecordingSoundPlayer::uninstall();
}

TEST(AudioSession, RecordsWhatIsAskedAndAnswersThePermissionTestsSet)
{
    auto &session = platform::AudioSession::shared();
    session.clearCalls();
    // Starts out filled so that the check for an empty string proves setCategory clears it on
    // success.
    QString error = QStringLiteral("old");
    EXPECT_TRUE(session.setCategory(platform::AudioSession::Category::PlayAndRecord, &error));
    EXPECT_TRUE(error.isEmpty());
    session.overrideOutputToSpeaker(true);
    session.setActive(true);
    EXPECT_EQ(session.category(), platform::AudioSession::Category::PlayAndRecord);
    EXPECT_EQ(session.calls(), QStringList({QStringLiteral("category PlayAndRecord"), QStringLiteral("speaker on"),
                                            QStringLiteral("active on")}));
    for (const bool granted : {true, false}) {
        platform::AudioSession::setRecordPermissionForTesting(granted);
        int answers = 0;
        session.requestRecordPermission([&](bool answer) {
            EXPECT_EQ(answer, granted);
            ++answers;
        });
        // Checked straight after the request with no wait, so the answer has to come inside the
        // call, and exactly once.
        EXPECT_EQ(answers, 1);
    }
    platform::AudioSession::setRecordPermissionForTesting(std::nullopt);
}
