/*
 * Plays one remote audio file and shows its progress. The views and a paused repeating timer are
 * made in viewDidLoad(), while the stream player is created later by audioStream(), from the URL
 * held at that moment. A tap on play starts the stream and the timer together; each tick then runs
 * show(), which copies the stream's position into the labels, the slider and the badge. Title and
 * URL should therefore be set before the page is pushed.
 */
#include "media/video/AudioPlayViewController.h"

#include "core/AccountFormKit.h"
#include "core/foundation/ButtonKit.h"
#include "platform/ui/Color.h"
#include "widgets/Tool.h"

#include "platform/av/AudioStreamPlayer.h"
#include "platform/foundation/Timer.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"

#include <QUrl>

#include <cmath>

namespace {
constexpr double audioPlayTimerSeconds = 0.1;
constexpr double audioPlayStreamVolume = 0.5;
// A little under 1, so that the end test in show() does not hang on an exact floating-point match.
constexpr double audioPlayEndValue = 0.999;

void audioPlayBackgrounds(platform::Button *button, const QString &normal, const QString &pressed)
{
    ButtonKit::setBgImg(button, platform::Image::named(normal), platform::Image::named(pressed));
}
} // namespace

AudioPlayViewController::AudioPlayViewController(QObject *parent) : UniversalViewController(parent)
{
}

AudioPlayViewController::~AudioPlayViewController() = default;

// Minutes are not wrapped into hours: 125 gives "02:05" and 3661 gives "61:01".
QString AudioPlayViewController::timeText(int seconds)
{
    return QString::asprintf("%02d:%02d", seconds / 60, seconds % 60);
}

void AudioPlayViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    navigationItem()->setLeftBarButtonItem(AccountFormKit::backItem([this] { popController(); }));
    initNavigationItem(m_titleString);
    initSubviews();
}

void AudioPlayViewController::initSubviews()
{
    const QRectF screen = platform::Screen::main().bounds();
    // The controls are placed upwards from this reduced height. On a 480 point screen it is 416,
    // which puts the slider at y 266 and the play button at y 326.
    const qreal h = screen.height() - 64;
    const qreal w = screen.width();

    m_backGroundImage = new platform::ImageView(screen);
    m_backGroundImage->setImage(Tool::blurryImage(platform::Image::named(QStringLiteral("童声-情非得已.jpg")), 0.1));
    view()->addSubview(m_backGroundImage);
    auto *shade = new platform::View(screen);
    // The black layer is added after the picture and before the controls, so it dims only the
    // picture.
    shade->setBackgroundColor(Qt::black);
    shade->setAlpha(0.75);
    view()->addSubview(shade);

    m_singerPhoto = new platform::ImageView(QRectF(70, 44, 180, 180));
    Tool::ImageHandleWithImageView(m_singerPhoto, QStringLiteral("audioBaby.jpg"));
    view()->addSubview(m_singerPhoto);

    const auto timeLabel = [this](qreal x, qreal y) {
        auto *label = new platform::Label(QRectF(x, y, 50, 44), QStringLiteral("00:00"));
        label->setTextColor(Qt::white);
        label->setFont(platform::Font::system(14));
        label->setTextAlignment(Qt::AlignCenter);
        view()->addSubview(label);
        return label;
    };
    m_currentTime = timeLabel(10, h - 150);
    m_totalTime = timeLabel(250, h - 150);

    m_slider = new platform::Slider(QRectF(60, h - 150, 190, 44));
    m_slider->setContinuous(true);
    m_slider->setMinimumTrackTintColor(QColor(38, 184, 103));
    m_slider->setMaximumTrackTintColor(platform::Color::lightGray());
    m_slider->setThumbImage(platform::Image::named(QStringLiteral("player_slider_playback_thumb.png")));
    m_slider->addTarget(platform::Control::Event::ValueChanged, [this](platform::Control *) { valueChange(); });
    view()->addSubview(m_slider);

    m_slideTime = new platform::Button(QRectF(m_slider->frame().x() - 20, m_slider->frame().y() - 20, 50, 20));
    m_slideTime->setBackgroundImage(platform::Image::named(QStringLiteral("playTime.tiff")));
    m_slideTime->setTitleFont(platform::Font::system(11));
    m_slideTime->setTitleColor(Qt::white);
    // The button serves only as a label over a picture, so it takes no taps.
    m_slideTime->setEnabled(false);
    m_slideTime->setVisible(false);
    // Holds a horizontal position: the badge's centre x when the slider is at 0. With the slider
    // at x 60 the badge starts at 40, and its centre is 65.
    m_centerPointY = m_slideTime->center().x();
    view()->addSubview(m_slideTime);

    m_playButton = new platform::Button(QRectF((w - 50) / 2, h - 90, 50, 50));
    audioPlayBackgrounds(m_playButton, QStringLiteral("player_btn_play_normal@2x.png"),
                                QStringLiteral("player_btn_play_highlight@2x.png"));
    m_playButton->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { playBUttonClick(); });
    view()->addSubview(m_playButton);

    // Reads the play button's frame, so that button must exist first. On a 320 point wide screen
    // play sits at x 135, the left button at 70 and the right one at 200.
    const auto sideButton = [this](qreal x, const QString &normal, const QString &pressed) {
        auto *button = new platform::Button(QRectF(x, m_playButton->frame().y(), 50, 50));
        button->setImage(platform::Image::named(normal));
        button->setImage(platform::Image::named(pressed), platform::Control::Highlighted);
        button->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { popController(); });
        view()->addSubview(button);
        return button;
    };
    m_previousButton = sideButton(m_playButton->frame().x() - 65, QStringLiteral("player_btn_pre_normal@2x.png"),
                                  QStringLiteral("player_btn_pre_highlight@2x.png"));
    m_nextButton = sideButton(m_playButton->frame().right() + 15, QStringLiteral("player_btn_next_normal@2x.png"),
                              QStringLiteral("player_btn_next_highlight@2x.png"));

    m_timer = platform::Timer::scheduled(audioPlayTimerSeconds, true, [this] { show(); }, this);
    // Paused at once, because a tick calls show(), which would create the stream player before the
    // user has asked for sound.
    m_timer->pause();
}

// The URL is read only when the player is created; a later setVideoUrl() does not reach an
// existing player.
platform::AudioStreamPlayer *AudioPlayViewController::audioStream()
{
    if (!m_audioStream) {
        m_audioStream = new platform::AudioStreamPlayer(QUrl(m_videoUrl), this);
        m_audioStream->onFailure = [] {};
        m_audioStream->onCompletion = [] {};
        m_audioStream->setVolume(audioPlayStreamVolume);
    }
    return m_audioStream;
}

void AudioPlayViewController::playBUttonClick()
{
    m_isPlaying = !m_isPlaying;
    if (audioStream()->isPlaying()) {
        audioStream()->stop();
        m_timer->pause();
    } else {
        audioStream()->play();
        // The timer runs along with the stream, since show() has new values to display only while
        // sound advances.
        m_timer->start();
    }
    if (m_isPlaying)
        audioPlayBackgrounds(m_playButton, QStringLiteral("player_btn_pause_normal.png"),
                                    QStringLiteral("player_btn_pause_highlight.png"));
    else
        audioPlayBackgrounds(m_playButton, QStringLiteral("player_btn_play_normal.png"),
                                    QStringLiteral("player_btn_play_highlight.png"));
}

void AudioPlayViewController::show()
{
    // Positions are cut to whole seconds, so although the timer ticks ten times a second, the
    // texts change about once a second.
    const int played = int(audioStream()->progress());
    const int duration = int(audioStream()->duration());
    m_currentTime->setText(timeText(played));
    m_totalTime->setText(timeText(duration));
    const float value = sliderValueAt(played, duration, m_slider->value());
    // Skips the redraw of slider and badge on ticks that bring no new position.
    if (value != m_slider->value()) {
        m_slider->setValue(value);
        moveBadge();
    }
    // With 45 of 45 seconds played the value is 1.0 and the stream is stopped; at 44 it is about
    // 0.978 and playback goes on.
    if (m_slider->value() > audioPlayEndValue)
        audioStream()->stop();
}

float AudioPlayViewController::sliderValueAt(int played, int duration, float current)
{
    if (played % 60 == 0 || duration <= 0)
        return current;
    // Widened to double first, because an integer division would give 0 until the last second: 45
    // of 180 gives 0.25.
    return float(double(played) / duration);
}

// The slider value is used as a fraction of the length: 0.25 of 180 seconds shows "00:45". Asking
// for the duration creates the player if there is none yet.
void AudioPlayViewController::valueChange()
{
    const int seconds = int(m_slider->value() * audioStream()->duration());
    m_slideTime->setTitle(timeText(seconds));
    moveBadge();
}

// Shifts the badge from its zero position by the same share of the slider's width: at 0.5 and a
// width of 190 its centre x is 65 + 95 = 160. The height stays as it was.
void AudioPlayViewController::moveBadge()
{
    m_slideTime->setCenter(QPointF(m_centerPointY + m_slider->value() * m_slider->frame().width(),
                                   m_slideTime->center().y()));
}

void AudioPlayViewController::popController()
{
    // Tests the member instead of calling audioStream(), which would create a player just to stop
    // it when nothing was played.
    if (m_audioStream)
        m_audioStream->stop();
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

void AudioPlayViewController::viewWillDisappear(bool animated)
{
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}
