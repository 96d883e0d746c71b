/*
 * Shows an audio page in a web view and keeps the progress HUD in step with its loading.
 * viewDidLoad builds the view and starts the request; the delegate calls then raise the HUD and
 * take it down, with a single-shot timer as the upper limit. The title and address are read in
 * viewDidLoad, so they must be set before the view loads. While the screen is showing, the push
 * notification event ends the page through stopPage.
 */
#include "square/AudioWebViewController.h"

#include "core/AppNotifications.h"
#include "core/foundation/BwkUIKit.h"
#include "core/foundation/CustomUIKit.h"
#include "core/foundation/ObjectKit.h"

#include "platform/net/HttpQueue.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"

#include <QTimer>

const QString AudioWebViewController::kLoadingText = QStringLiteral("正在加载");

AudioWebViewController::AudioWebViewController(QObject *parent) : UniversalViewController(parent)
{
}

AudioWebViewController::~AudioWebViewController()
{
    // The timer is a child object, deleted only after this body, so it can still be asked here. It
    // is null when the view never loaded, and idle once a load has ended or timed out; in those
    // cases the HUD is left alone.
    ObjectKit::hxUnwatchEvents(this);
    // A page that goes while it loads must not leave the mask over the app.
    if (m_loadingLimit && m_loadingLimit->isActive())
        platform::ProgressHUD::dismiss();
}

platform::WebView *AudioWebViewController::webView() const
{
    return m_webView;
}

// Blanks around the text are dropped first, so only those inside it remain to be encoded: "a
// b.mp3" becomes "a%20b.mp3".
QUrl AudioWebViewController::urlForResource(const QString &resourceUrl)
{
    return QUrl(resourceUrl.trimmed(), QUrl::TolerantMode);
}

void AudioWebViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    view()->setBackgroundColor(CustomUIKit::colorWithRed(243, 243, 243, 1));
    // The timer must exist before loadRequest, because the delegate calls use it unchecked.
    m_loadingLimit = new QTimer(this);
    m_loadingLimit->setSingleShot(true);
    connect(m_loadingLimit, &QTimer::timeout, this, [this] { platform::ProgressHUD::dismiss(); });
    // The screen's bounds are a first guess; the appear methods fit the frame to the view's real
    // bounds.
    m_webView = new platform::WebView(platform::Screen::main().bounds());
    m_webView->setDelegate(this);
    view()->addSubview(m_webView);
    initNavigationItem(m_pageTitle);
    navigationItem()->setLeftBarButtonItem(
        BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [this] { popWebViewControllerController(); }));
    m_webView->loadRequest(m_url);
}

void AudioWebViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    // The page fills the room the navigation bar leaves (under a phone's translucent bar
    // that room is the whole screen): the player's controls at its foot stay in sight.
    if (m_webView)
        m_webView->setFrame(view()->bounds());
}

void AudioWebViewController::viewDidAppear(bool animated)
{
    UniversalViewController::viewDidAppear(animated);
    if (m_webView)
        m_webView->setFrame(view()->bounds());
    // Watched from here until viewWillDisappear, so a screen covered by another does not react to
    // the event.
    ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, AppNotifications::TouchAPNStatusBar,
                                           [this](const platform::Notification &) { stopPage(); });
}

void AudioWebViewController::viewWillDisappear(bool animated)
{
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
    ObjectKit::hxUnwatchObjectEvent(this, nullptr, AppNotifications::TouchAPNStatusBar);
    UniversalViewController::viewWillDisappear(animated);
}

void AudioWebViewController::popWebViewControllerController()
{
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

bool AudioWebViewController::webViewShouldStartLoad(platform::WebView &, const QUrl &, platform::WebViewNavigationType)
{
    platform::ProgressHUD::showWithStatus(kLoadingText, platform::ProgressHUD::MaskType::Gradient);
    // Starting a running timer restarts it: with the default 30 s, a further load that begins at
    // 20 s moves the limit to 50 s.
    m_loadingLimit->start(m_loadingTimeoutMs);
    return true;
}

void AudioWebViewController::webViewDidFinishLoad(platform::WebView &)
{
    endLoading();
}

void AudioWebViewController::webViewDidFailLoad(platform::WebView &, int, const QString &)
{
    endLoading();
}

// Shared end of a finished, failed or stopped load. Stopping the timer matters because the HUD is
// shared by the app, and a late timeout could take down one that another screen has raised.
void AudioWebViewController::endLoading()
{
    m_loadingLimit->stop();
    platform::ProgressHUD::dismiss();
}

void AudioWebViewController::stopPage()
{
    if (!m_webView)
        return;
    platform::WebView *page = m_webView;
    // Cleared before the page is closed, so webView() already gives null and a repeated call
    // returns at the top.
    m_webView = nullptr;
    // The blank page it loads ends the sound at once.
    page->closePage();
    endLoading();
}
