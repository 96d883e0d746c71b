/*
 * Plays a song through the audio page and checks that the button, timer, time labels, slider and
 * stream move together. A tap on play starts the stream and the timer, after which the labels and
 * the slider follow the progress; the next tap stops both. One test plays from the shared
 * development server, another from a port that refuses connections, and the last checks the time
 * arithmetic without a page.
 */
#include "media/video/AudioPlayViewController.h"

#include "platform/av/AudioStreamPlayer.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

#include "support/HeldPort.h"
#include "support/NavigationScreenTest.h"
#include "support/SharedDevServerTest.h"
#include "support/StillTap.h"


#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;
using platform::TouchSimulator;

namespace {

// The server is shared by the tests and reached through `s_server`, while the navigation stack and
// window come from the navigation fixture.
class AudioPlayPageTest : public testsupport::NavigationScreenTest<testsupport::SharedDevServerTest> {
protected:
    AudioPlayViewController *open(const QString &url)
    {
        // Title and address are set before the push, so the page has both by the time it comes on
        // screen.
        auto *page = new AudioPlayViewController();
        page->setTitleString(QStringLiteral("儿歌欣赏"));
        page->setVideoUrl(url);
        return push(page);
    }
    static bool showsBackground(platform::Button *button, const QString &name)
    {
        // Compares the pixels' source rather than a state flag, so it tells which picture the user
        // really sees on the button.
        return button->backgroundImage().bitmap() == platform::Image::named(name).bitmap();
    }
};

} // namespace

TEST_F(AudioPlayPageTest, PlaysTheStreamWithItsTimesAndStopsOnTheNextTap)
{
    // The page closes at the end of this test, so it is held by a pointer that turns null if the
    // page is deleted.
    QPointer<AudioPlayViewController> page = open(s_server->baseUrl(QStringLiteral("RESOURCE")) + "/audio/song.mp3");
    EXPECT_EQ(page->currentTime()->text(), QStringLiteral("00:00"));
    EXPECT_EQ(page->totalTime()->text(), QStringLiteral("00:00"));
    // The controls are placed upwards from a height of 504: the slider's top is at 354 and the
    // play button's at 414. The play button spans 135 to 185 and so is centred on x = 160.
    EXPECT_EQ(page->slider()->frame(), QRectF(60, 504 - 150, 190, 44));
    EXPECT_EQ(page->playButton()->frame(), QRectF(135, 504 - 90, 50, 50));
    EXPECT_EQ(page->previousButton()->frame().x(), 70);
    EXPECT_EQ(page->nextButton()->frame().x(), 200);
    EXPECT_TRUE(page->slideTime()->hidden());
    EXPECT_FALSE(page->timer()->isRunning());

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return page->playButton(); }));
    EXPECT_TRUE(page->isPlaying());
    EXPECT_TRUE(showsBackground(page->playButton(), QStringLiteral("player_btn_pause_normal.png")));
    EXPECT_TRUE(page->timer()->isRunning());
    // The first seconds depend on fetching and decoding the stream, hence the long limit. The
    // total is checked afterwards because it too reads "00:00" until the length is known.
    ASSERT_TRUE(testsupport::waitFor([&] { return page->currentTime()->text() != QStringLiteral("00:00"); }, 20s));
    EXPECT_EQ(page->totalTime()->text(), QStringLiteral("00:30"));
    ASSERT_TRUE(testsupport::waitFor([&] { return page->slider()->value() > 0; }, 10s));
    // The badge follows the thumb along the slider, which starts at 60 and is 190 wide. At a value
    // of 0.5 its centre is 60 - 20 + 25 + 95 = 160.
    EXPECT_NEAR(page->slideTime()->center().x(), 60 - 20 + 25 + page->slider()->value() * 190, 0.01);
    testsupport::screenshot(window.get(), QStringLiteral("audio_page_playing"));

    // Moving the slider moves the hidden badge and its time; playback goes on from where it was.
    const double before = page->audioStream()->progress();
    const QPointF track = TouchSimulator::centerOf(page->slider());
    TouchSimulator::drag(track - QPointF(60, 0), track, 100, 4);
    // The badge shows the slider's share of the length in whole seconds, cut off, not rounded:
    // 0.49 of 30 s is 14.7 s and reads "00:14".
    EXPECT_EQ(page->slideTime()->title(),
              AudioPlayViewController::timeText(int(page->slider()->value() * page->audioStream()->duration())));
    EXPECT_GE(page->audioStream()->progress(), before);
    EXPECT_TRUE(page->audioStream()->isPlaying());

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return page->playButton(); }));
    EXPECT_FALSE(page->isPlaying());
    EXPECT_FALSE(page->audioStream()->isPlaying());
    // The timer has to stop with the stream, or it would go on refreshing a page that plays
    // nothing.
    EXPECT_FALSE(page->timer()->isRunning());
    EXPECT_TRUE(showsBackground(page->playButton(), QStringLiteral("player_btn_play_normal.png")));

    // Previous (like next) closes the page.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return page->previousButton(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return navigation->topViewController() == home; }));
}

TEST_F(AudioPlayPageTest, AnUnreachableStreamPlaysNothingAndTheTimesStayAtZero)
{
    // Held until the end of the test, so that no other program can take the port and answer on it.
    const testsupport::HeldPort refusing;
    const QString url = refusing.baseUrl() + QStringLiteral("/audio/song.mp3");
    AudioPlayViewController *page = open(url);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return page->playButton(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return !page->audioStream()->isPlaying(); }, 20s));
    // Run by hand after the stream has given up, so the zeros below are read from a page that has
    // had its chance to show something else.
    page->show();
    EXPECT_EQ(page->currentTime()->text(), QStringLiteral("00:00"));
    EXPECT_EQ(page->totalTime()->text(), QStringLiteral("00:00"));
    EXPECT_EQ(page->slider()->value(), 0.0f);
    testsupport::screenshot(window.get(), QStringLiteral("audio_page_unreachable"));
}

TEST(AudioPlayPage, SliderFollowsThePlayedTimeExceptAtWholeMinutesAndUnknownLengths)
{
    // `current` is where the slider stands and is returned unchanged when no new value applies.
    // Otherwise the result is played / duration, as in 61 / 122 = 0.5. Zero seconds counts as a
    // whole minute too, so {0, 30} keeps its 0.2.
    const struct {
        int played, duration;
        float current, expected;
    } cases[] = {
        {15, 30, 0.0f, 0.5f},
        {61, 122, 0.1f, 0.5f},
        {60, 120, 0.4f, 0.4f},   // 1:00: the slider keeps its place
        {120, 240, 0.3f, 0.3f},  // 2:00
        {0, 30, 0.2f, 0.2f},
        {12, 0, 0.0f, 0.0f},     // length unknown: no division by zero
    };
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(AudioPlayViewController::sliderValueAt(c.played, c.duration, c.current), c.expected)
            << c.played << "/" << c.duration;
    EXPECT_EQ(AudioPlayViewController::timeText(0), QStringLiteral("00:00"));
    EXPECT_EQ(AudioPlayViewController::timeText(75), QStringLiteral("01:15"));
}
