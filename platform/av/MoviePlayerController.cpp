/*
 * Plays one movie full screen and tells its presenter when playback is over. The constructor hooks
 * callbacks into the media player and hands it the URL before any view exists; viewDidLoad()
 * builds the controls later, and refreshControls() copes with their absence. Frames go straight to
 * the video view, while time and state changes update the controls. The end, an error and the done
 * button all lead to finish(), which posts the notification; stop() also counts as finished but
 * bypasses the post.
 */
#include "platform/av/MoviePlayerController.h"

#include "platform/av/AvBackends.h"
#include "platform/av/MediaPlayback.h"
#include "platform/av/VideoFrameView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <QImage>

namespace platform {

const QString MoviePlayerController::PlaybackDidFinishNotification = QStringLiteral("MoviePlayerPlaybackDidFinish");
const QString MoviePlayerController::kFinishReasonKey = QStringLiteral("reason");

namespace {
constexpr qreal moviePlayerBarHeight = 44;
constexpr qreal moviePlayerButtonSize = 50;

// Formats milliseconds as minutes and seconds, dropping the fraction and treating a negative value
// as zero. Minutes do not roll over into hours: 65500 gives "01:05" and 3725000 gives "62:05".
QString moviePlayerClock(qint64 ms)
{
    const qint64 seconds = qMax<qint64>(0, ms / 1000);
    return QString::asprintf("%02lld:%02lld", seconds / 60, seconds % 60);
}
} // namespace

MoviePlayerController::MoviePlayerController(const QUrl &contentUrl, QObject *parent)
    : ViewController(parent),
      m_url(contentUrl),
      m_player(AvBackends::module().makeMediaPlayback(true))
{
    // The view may not be loaded yet, or may already be gone; the frame is then dropped.
    m_player->onFrame = [this](const QImage &frame) {
        if (m_videoView)
            m_videoView->showFrame(frame);
    };
    m_player->onStatus = [this](MediaPlayback::Status status) {
        if (status == MediaPlayback::Status::EndOfMedia)
            finish(FinishReason::PlaybackEnded);
        else if (status == MediaPlayback::Status::InvalidMedia)
            finish(FinishReason::PlaybackError);
    };
    m_player->onError = [this](bool failed) {
        if (failed)
            finish(FinishReason::PlaybackError);
    };
    m_player->onChanged = [this] { refreshControls(); };
    // Comes last, so that a status or error raised while the source is taken up already finds the
    // callbacks in place.
    m_player->setSource(m_url);
}

// The player's own destructor stops it and lets the source go, with nothing reported.
MoviePlayerController::~MoviePlayerController() = default;

void MoviePlayerController::viewDidLoad()
{
    ViewController::viewDidLoad();
    View *root = view();
    root->setBackgroundColor(Qt::black);
    const QRectF screen = Screen::main().bounds();
    root->setFrame(screen);

    m_videoView = new VideoFrameView(screen);
    root->addSubview(m_videoView);

    auto *bar = new View(QRectF(0, 0, screen.width(), moviePlayerBarHeight));
    bar->setBackgroundColor(QColor(0, 0, 0, 150));
    root->addSubview(bar);
    m_doneButton = new Button(QRectF(6, 7, 56, 30));
    m_doneButton->setTitle(QStringLiteral("完成"));
    m_doneButton->setTitleColor(Qt::white);
    m_doneButton->setTitleFont(Font::boldSystem(15));
    m_doneButton->setCornerRadius(5);
    m_doneButton->setBorderWidth(1);
    m_doneButton->setBorderColor(QColor(255, 255, 255, 140));
    m_doneButton->addTarget(Control::Event::TouchUpInside, [this](Control *) { finish(FinishReason::UserExited); });
    bar->addSubview(m_doneButton);
    m_timeLabel = new Label(QRectF(screen.width() - 126, 0, 116, moviePlayerBarHeight));
    m_timeLabel->setTextColor(Qt::white);
    m_timeLabel->setFont(Font::system(13));
    m_timeLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar->addSubview(m_timeLabel);

    // Centred, 24 above the lower edge: on a 320 by 480 screen the button starts at x = (320 - 50)
    // / 2 = 135 and y = 480 - 50 - 24 = 406.
    m_playButton = new Button(QRectF((screen.width() - moviePlayerButtonSize) / 2,
                                     screen.height() - moviePlayerButtonSize - 24, moviePlayerButtonSize,
                                     moviePlayerButtonSize));
    m_playButton->addTarget(Control::Event::TouchUpInside, [this](Control *) {
        if (isPlaying())
            pause();
        else
            play();
    });
    root->addSubview(m_playButton);
    // Changes reported before this point found no controls to update, so they are filled in now.
    refreshControls();
}

void MoviePlayerController::refreshControls()
{
    if (m_timeLabel)
        m_timeLabel->setText(moviePlayerClock(m_player->position()) + QStringLiteral(" / ")
                             + moviePlayerClock(m_player->duration()));
    if (m_playButton) {
        const bool playing = isPlaying();
        m_playButton->setBackgroundImage(Image::named(playing ? QStringLiteral("player_btn_pause_normal.png")
                                                              : QStringLiteral("player_btn_play_normal.png")));
        m_playButton->setBackgroundImage(Image::named(playing ? QStringLiteral("player_btn_pause_highlight.png")
                                                              : QStringLiteral("player_btn_play_highlight.png")),
                                         Control::Highlighted);
    }
}

void MoviePlayerController::play()
{
    // stop() has taken the source away, so there is nothing left to play.
    if (m_stopped)
        return;
    m_player->play();
}

void MoviePlayerController::pause()
{
    m_player->pause();
}

void MoviePlayerController::stop()
{
    // Set before the player stops: a callback that fires during the stop finds isFinished() true,
    // and finish() returns without posting.
    m_stopped = true;
    m_player->stop();
    m_player->setSource(QUrl());
    refreshControls();
}

bool MoviePlayerController::isPlaying() const
{
    // Once finished, the controls show the play icon whatever the player still reports.
    return !isFinished() && m_player->isPlaying();
}

double MoviePlayerController::currentPlaybackTime() const
{
    return m_player->position() / 1000.0;
}

double MoviePlayerController::duration() const
{
    return m_player->duration() / 1000.0;
}

void MoviePlayerController::finish(FinishReason reason)
{
    if (isFinished())
        return;
    // Set before pause() and the post, as either may lead back here; a later reason, such as a tap
    // on the done button after an error, is then ignored.
    m_finished = true;
    // At the natural end there is nothing left to pause; after an error or an exit the movie must
    // not run on until it is dismissed.
    if (reason != FinishReason::PlaybackEnded)
        m_player->pause();
    refreshControls();
    NotificationCenter::defaultCenter().post(PlaybackDidFinishNotification, this,
                                             {{kFinishReasonKey, int(reason)}});
}

} // namespace platform
