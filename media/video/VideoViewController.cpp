/*
 * Runs the screen that plays a remote video while it arrives. The play button and the automatic
 * start both reach videoPlay(), and the base class calls playVideo() once enough data is there.
 * The player's end goes through videoFinished() to popController(), which the back button calls
 * directly.
 */
#include "media/video/VideoViewController.h"

#include "core/foundation/BwkUIKit.h"
#include "media/video/ProgressiveVideoDownload.h"
#include "media/video/VideoDownloadFiles.h"

#include "platform/av/MoviePlayerController.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

VideoViewController::VideoViewController(QObject *parent) : VideoDownloadViewController(parent)
{
}

void VideoViewController::viewDidLoad()
{
    VideoDownloadViewController::viewDidLoad();
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [this] { popController(); }));
    // The title is read here once, so it has to be set before the view loads; the video address is
    // read at each start.
    initNavigationItem(m_titleString);
    view()->setBackgroundColor(Qt::black);
    addDownloadViews([this] { videoPlay(); });
}

void VideoViewController::videoPlay()
{
    startDownload(m_videoUrl);
}

void VideoViewController::playVideo()
{
    presentPlayer(VideoDownloadFiles::localUrl());
}

void VideoViewController::videoFinished()
{
    if (download()->isRunning()) {
        showDownloading(false);
        download()->setIsPlay(!download()->isPlay());
        download()->cancel();
    }
    // takePlayer() has already removed the observer, so stop() cannot lead back into this method.
    if (platform::MoviePlayerController *player = takePlayer()) {
        player->stop();
        // The player may no longer be on screen, and only a player still presented here is
        // dismissed.
        if (presentedViewController() == player)
            dismissViewController(false);
    }
    popController();
}

void VideoViewController::popController()
{
    // Closing comes first: a pending automatic start could otherwise begin a new download after
    // the clean-up below.
    markClosed();
    download()->cancel();
    download()->clear();
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

void VideoViewController::viewWillDisappear(bool animated)
{
    // The movie player this screen presents covers it, and plays what the download feeds:
    // the download goes on under it.
    if (!player() || presentedViewController() != player())
        platform::HttpQueue::shared().cancelAllOwnedBy(this);
    VideoDownloadViewController::viewWillDisappear(animated);
}
