/*
 * Shows one web page and tells the user while it loads. A layout registered once builds the views
 * and makes the screen the page's delegate; viewDidLoad starts the request, and the delegate
 * callbacks raise and lower the mask and HUD together. The mask pointer doubles as the sign that
 * this screen put the HUD up, and a null page pointer marks a closed page.
 */
#include "widgets/QXWebViewController.h"

#include "core/AppNotifications.h"
#include "core/foundation/CustomUIKit.h"
#include "core/foundation/ObjectKit.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"
#include "platform/ui/WebViewError.h"

const QString QXWebViewController::kLoadingText = QStringLiteral("正在加载");
const QString QXWebViewController::kFailureText = QStringLiteral("亲~视频无法播放，请检查摄像头是否打开");

namespace {
const QString kLayoutName = QStringLiteral("QXWebViewController");
} // namespace

QXWebViewController::QXWebViewController(QObject *parent)
    : UniversalViewController(kLayoutName, parent)
{
    registerLayout();
}

QXWebViewController::QXWebViewController(const QString &title, const QUrl &url, QObject *parent)
    : QXWebViewController(parent)
{
    m_pageTitle = title;
    m_url = url;
}

void QXWebViewController::registerLayout()
{
    platform::LayoutRegistry &registry = platform::LayoutRegistry::shared();
    if (registry.contains(kLayoutName))
        return;
    // Captures nothing, because the one registration also serves later instances; the screen to
    // connect arrives as the owner.
    registry.add(kLayoutName, [](QObject *owner) {
        auto *root = new platform::View(QRectF(0, 0, 320, 504));
        auto *page = new platform::WebView(root->bounds());
        root->addSubview(page);
        if (auto *screen = qobject_cast<QXWebViewController *>(owner)) {
            screen->setWebView(page);
            page->setDelegate(screen);
        }
        return root;
    });
}

void QXWebViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    view()->setBackgroundColor(CustomUIKit::colorWithRed(243, 243, 243, 1));
    // Title and URL are read here once; setPageTitle or setUrl called later only stores the value.
    initNavigationItem(m_pageTitle);
    initProvinceChioceLeftNavigationBarButton();
    if (m_webView)
        m_webView->loadRequest(m_url);
}

void QXWebViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    // The page fills whatever room the navigation leaves the screen.
    if (m_webView)
        m_webView->setFrame(view()->bounds());
    // The mask may already be up, sized to earlier bounds, if the load begun in viewDidLoad has
    // started.
    if (m_mask)
        m_mask->setFrame(view()->bounds());
}

void QXWebViewController::initProvinceChioceLeftNavigationBarButton()
{
    auto *back = new platform::Button(QRectF(0, 0, 44, 44));
    back->setBackgroundImage(platform::Image::named(QStringLiteral("back_bth.png")));
    back->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { popWebViewControllerController(); });
    navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(back));
}

void QXWebViewController::popWebViewControllerController()
{
    // After two followed links, the first two taps go back through them and the third leaves the
    // screen. Once closePage has cleared the pointer, the first tap leaves.
    if (m_webView && m_webView->canGoBack()) {
        m_webView->goBack();
        return;
    }
    popController();
}

void QXWebViewController::popController()
{
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

bool QXWebViewController::webViewShouldStartLoad(platform::WebView &, const QUrl &, platform::WebViewNavigationType)
{
    return true;
}

void QXWebViewController::webViewDidStartLoad(platform::WebView &)
{
    showProgress();
}

void QXWebViewController::webViewDidFinishLoad(platform::WebView &)
{
    hideProgress();
}

void QXWebViewController::webViewDidFailLoad(platform::WebView &, int code, const QString &)
{
    // Must come before showError, since a dismiss after it would take the message down.
    hideProgress();
    // A load cancelled or replaced by the next navigation is no failure to report.
    if (code < 0 && code != platform::WebViewError::Cancelled)
        platform::ProgressHUD::showError(kFailureText);
}

void QXWebViewController::showProgress()
{
    // The HUD itself lets touches through, so the navigation bar's back button stays
    // usable; the mask covers the page only.
    if (!m_mask) {
        m_mask = new platform::View(view()->bounds());
        m_mask->setBackgroundColor(Qt::transparent);
        view()->addSubview(m_mask);
    }
    platform::ProgressHUD::showWithStatus(kLoadingText, platform::ProgressHUD::MaskType::None);
}

void QXWebViewController::hideProgress()
{
    // Without a mask this screen has no HUD of its own to dismiss, so an error message still
    // showing when the screen disappears is left alone.
    if (!m_mask)
        return;
    m_mask->removeFromSuperview();
    m_mask->deleteLater();
    // The view is deleted later, from the event loop, so the pointer is cleared by hand; a load
    // starting before then gets a new mask, not the removed one.
    m_mask = nullptr;
    platform::ProgressHUD::dismiss();
}

void QXWebViewController::viewDidAppear(bool animated)
{
    UniversalViewController::viewDidAppear(animated);
    // Paired with the unwatch in viewWillDisappear, so a screen covered by another does not close
    // its page.
    ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, AppNotifications::TouchAPNStatusBar,
                                           [this](const platform::Notification &) { closePage(); });
}

void QXWebViewController::viewWillDisappear(bool animated)
{
    UniversalViewController::viewWillDisappear(animated);
    ObjectKit::hxUnwatchObjectEvent(this, nullptr, AppNotifications::TouchAPNStatusBar);
    // A load still running goes on without the screen's HUD.
    hideProgress();
}

void QXWebViewController::closePage()
{
    if (!m_webView)
        return;
    platform::WebView *page = m_webView;
    // Cleared before the page closes, so a nested or repeated call returns at the top.
    m_webView = nullptr;
    page->closePage();
    hideProgress();
}
