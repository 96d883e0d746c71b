/*
 * Joins a progressive download to the movie player for the screens derived from it.
 * startDownload() either plays a complete file at once or shows the spinner, and the download's
 * callbacks later lead to playVideo() or to an error message. presentPlayer() holds a single
 * player and listens for its end; takePlayer() undoes both. Once markClosed() has run, no further
 * download starts.
 */
#include "media/video/VideoDownloadViewController.h"

#include "media/video/ProgressiveVideoDownload.h"
#include "media/video/VideoScreenKit.h"

#include "platform/av/MoviePlayerController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"

#include <QTimer>

namespace {
constexpr int videoDownloadAutoStartMs = 1000;
} // namespace

VideoDownloadViewController::VideoDownloadViewController(QObject *parent)
    : UniversalViewController(parent), m_download(new ProgressiveVideoDownload(this))
{
    m_download->onReadyToPlay = [this] {
        showDownloading(false);
        // showDownloading(false) has just brought the play button back, so hiding it must come
        // second.
        if (m_playButton)
            m_playButton->setVisible(false);
        playVideo();
    };
    m_download->onFailed = [this] {
        // This makes the play button visible again, which lets the user retry.
        showDownloading(false);
        platform::ProgressHUD::showError(QStringLiteral("网络请求失败，请您重试"));
    };
}

VideoDownloadViewController::~VideoDownloadViewController()
{
    // The handler registered in presentPlayer() captures `this` and must not outlive it.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

platform::Button *VideoDownloadViewController::playButton() const
{
    return m_playButton;
}

platform::ActivityIndicator *VideoDownloadViewController::spinner() const
{
    return m_spinner;
}

platform::MoviePlayerController *VideoDownloadViewController::player() const
{
    return m_player;
}

void VideoDownloadViewController::addDownloadViews(std::function<void()> videoPlay)
{
    // The button gets a copy of `videoPlay` because the timer connection below moves it away;
    // moving it here would leave the timer an empty function.
    m_playButton = VideoScreenKit::addPlayButton(view(), videoPlay);
    m_spinner = VideoScreenKit::addSpinner(view());
    m_autoStart = new QTimer(this);
    m_autoStart->setSingleShot(true);
    connect(m_autoStart, &QTimer::timeout, this, std::move(videoPlay));
    m_autoStart->start(videoDownloadAutoStartMs);
}

bool VideoDownloadViewController::autoStartPending() const
{
    // Before addDownloadViews() has run there is no timer, and nothing is pending.
    return m_autoStart && m_autoStart->isActive();
}

void VideoDownloadViewController::cancelAutoStart()
{
    if (m_autoStart)
        m_autoStart->stop();
}

void VideoDownloadViewController::markClosed()
{
    // The flag is never reset, so a later press of the play button has no effect either.
    m_closed = true;
    cancelAutoStart();
}

void VideoDownloadViewController::showDownloading(bool downloading)
{
    VideoScreenKit::showDownloading(m_playButton, m_spinner, downloading);
}

void VideoDownloadViewController::startDownload(const QString &url)
{
    if (m_closed)
        return;
    switch (m_download->start(url)) {
    case ProgressiveVideoDownload::Start::AlreadyRunning:
        return;
    case ProgressiveVideoDownload::Start::PlayExisting:
        showDownloading(false);
        // The complete file is played from disk, without playVideo() and so without the file
        // server's address.
        presentPlayer(QUrl::fromLocalFile(m_download->completedFile()));
        return;
    case ProgressiveVideoDownload::Start::Downloading:
        showDownloading(true);
        return;
    }
}

void VideoDownloadViewController::presentPlayer(const QUrl &url)
{
    // A second request is ignored while a player is held. The pointer clears itself if the player
    // is destroyed elsewhere, and a new one may then be presented.
    if (m_player)
        return;
    auto *player = new platform::MoviePlayerController(url);
    m_player = player;
    // Only this screen's own player closes it.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::MoviePlayerController::PlaybackDidFinishNotification,
        [this](const platform::Notification &) { playerDidFinish(); },
        platform::Delivery::MainThread, player);
    // The observer is registered before the player is shown and started, so an early end is not
    // missed.
    presentViewController(player, true);
    player->play();
}

platform::MoviePlayerController *VideoDownloadViewController::takePlayer()
{
    // Listening ends first, so that the caller can stop the returned player without triggering
    // playerDidFinish().
    platform::NotificationCenter::defaultCenter().removeObserver(this, platform::MoviePlayerController::PlaybackDidFinishNotification);
    platform::MoviePlayerController *player = m_player;
    m_player = nullptr;
    return player;
}
