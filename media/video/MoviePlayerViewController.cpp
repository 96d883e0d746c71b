/*
 * Shows one video, in a web view or, in mode 2, in a movie player that reads a file still being
 * downloaded. viewDidLoad picks the branch from the video type, so type, address and title must be
 * set before the view loads. In mode 2 a tap leads through videoPlay to the download, which calls
 * back into playVideo once enough has arrived. The end of playback, the back button and a push tap
 * all pass through stopPlayer, which ends page, download and player together.
 */
#include "media/video/MoviePlayerViewController.h"

#include "core/AppNotifications.h"
#include "core/foundation/BwkUIKit.h"
#include "core/foundation/ObjectKit.h"
#include "media/video/ProgressiveVideoDownload.h"
#include "media/video/VideoDownloadFiles.h"

#include "platform/av/MoviePlayerController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"

namespace {
constexpr int moviePlayerDownloadMode = 2;
constexpr int moviePlayerLocalFileMode = 3;
} // namespace

MoviePlayerViewController::MoviePlayerViewController(QObject *parent) : VideoDownloadViewController(parent)
{
}

MoviePlayerViewController::~MoviePlayerViewController()
{
    // Covers a screen that is destroyed without stopPlayer having removed the watch.
    ObjectKit::hxUnwatchEvents(this);
}

platform::WebView *MoviePlayerViewController::webView() const
{
    return m_webView;
}

QUrl MoviePlayerViewController::webUrlFor(int videoType, const QString &videoUrlString)
{
    switch (videoType) {
    case 0:
    case 1:
        return QUrl(videoUrlString);
    case 3:
        // The absolute path right behind the prefix, as it is.
        return QUrl(QStringLiteral("file://localhost/private") + videoUrlString);
    default:
        return {};
    }
}

void MoviePlayerViewController::viewDidLoad()
{
    VideoDownloadViewController::viewDidLoad();
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [this] { popController(); }));
    initNavigationBarTitleView(m_titleString);
    view()->setBackgroundColor(Qt::black);
    const QRectF screen = platform::Screen::main().bounds();
    if (m_videoType != moviePlayerDownloadMode) {
        m_webView = new platform::WebView(QRectF(0, 0, screen.width(), screen.height() - 64));
        m_webView->setBackgroundColor(Qt::transparent);
        view()->addSubview(m_webView);
        // The ending is tested on the path alone, so "clip.MP4?x=1" still counts as a film.
        const QUrl address = webUrlFor(m_videoType, m_videoUrlString);
        // A moment's or a resource's film plays in the view's own player page, which asks for
        // it once; loaded as a page, the file is fetched and dropped before the player asks.
        if (m_videoType != moviePlayerLocalFileMode && address.path().endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive))
            m_webView->loadMedia(address);
        else
            m_webView->loadRequest(address);
    } else {
        addDownloadViews([this] { videoPlay(); });
    }
    ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, AppNotifications::TouchAPNStatusBar,
                                           [this](const platform::Notification &) { stopPlayer(); });
}

void MoviePlayerViewController::initNavigationBarTitleView(const QString &title)
{
    auto *label = new platform::Label(QRectF(0, 0, 100, 49), title);
    label->setBackgroundColor(Qt::transparent);
    label->setFont(platform::Font::boldSystem(20));
    label->setTextColor(Qt::white);
    label->setTextAlignment(Qt::AlignCenter);
    navigationItem()->setTitleView(label);
}

void MoviePlayerViewController::videoPlay()
{
    if (m_videoType == moviePlayerDownloadMode)
        startDownload(m_videoUrlString);
}

void MoviePlayerViewController::playVideo()
{
    // The play button stays under the player.
    showDownloading(false);
    presentPlayer(VideoDownloadFiles::localUrl());
}

// With a presented player, `dismissed` is handed to the dismissal; with none, or one that is not
// presented, it runs at once. The return after the move keeps it from being used a second time.
void MoviePlayerViewController::forgetPlayer(std::function<void()> dismissed)
{
    platform::MoviePlayerController *gone = takePlayer();
    if (gone)
        gone->stop();
    if (gone && presentedViewController() == gone) {
        dismissViewController(true, std::move(dismissed));
        return;
    }
    if (dismissed)
        dismissed();
}

void MoviePlayerViewController::playVideoFinished()
{
    // Playback can end while bytes still arrive. The flag is flipped back from started to not
    // started, and cancel follows directly, so no late bytesReceived can see it cleared and start
    // the player again.
    if (download()->isRunning()) {
        download()->setIsPlay(!download()->isPlay());
        download()->cancel();
    }
    // The screen closes once the player is gone.
    QPointer<MoviePlayerViewController> self(this);
    forgetPlayer([self] {
        // The pop is queued instead of being run inside the dismissal callback.
        platform::Dispatch::main(self, [self] { self->popController(); });
    });
}

void MoviePlayerViewController::popController()
{
    // stopPlayer comes before both ways of leaving. In mode 2 it has already deleted the video, so
    // the early return for a screen presented without a navigation controller leaves no file
    // behind.
    markClosed();
    stopPlayer();
    if (!navigationController() && presentingViewController()) {
        BwkUIKit::dismissMe(this);
        return;
    }
    if (m_videoType == moviePlayerDownloadMode)
        clearCachedFile();
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

void MoviePlayerViewController::clearCachedFile()
{
    download()->clear();
}

void MoviePlayerViewController::stopPlayer()
{
    // The member is emptied before closePage, so a second stopPlayer, as when the screen closes
    // after a push tap, finds no page to close.
    if (platform::WebView *page = m_webView) {
        m_webView = nullptr;
        page->closePage();
    }
    // A pending automatic start and the download end before the player goes; otherwise either
    // could present a new one afterwards.
    cancelAutoStart();
    download()->cancel();
    forgetPlayer();
    if (m_videoType == moviePlayerDownloadMode) {
        showDownloading(false);
        // Deleted only after the cancel above, as a running download would still be writing the
        // file.
        clearCachedFile();
    }
    ObjectKit::hxUnwatchObjectEvent(this, nullptr, AppNotifications::TouchAPNStatusBar);
}
