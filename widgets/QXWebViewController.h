#pragma once

#include "core/UniversalViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"

#include <QPointer>
#include <QUrl>

namespace platform {
class View;
}

// An in-app web page under a navigation bar with a back button that first walks back
// through the page's own history. While a page loads, the progress HUD says so and a mask
// keeps touches off the page (never off the navigation bar). A tap on a push notification
// empties the screen.
class QXWebViewController : public UniversalViewController, public platform::WebViewDelegate {
    Q_OBJECT
public:
    // Finds its layout "QXWebViewController" by its class name.
    explicit QXWebViewController(QObject *parent = nullptr);
    QXWebViewController(const QString &title, const QUrl &url, QObject *parent = nullptr);

    platform::WebView *webView() const { return m_webView; }
    // The layout connects the page here.
    void setWebView(platform::WebView *webView) { m_webView = webView; }
    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url) { m_url = url; }
    QString pageTitle() const { return m_pageTitle; }
    void setPageTitle(const QString &title) { m_pageTitle = title; }

    void initProvinceChioceLeftNavigationBarButton();
    void popWebViewControllerController();
    void popController();

    // The mask over the page while a load is in flight, else null.
    platform::View *loadingMask() const { return m_mask; }

    bool webViewShouldStartLoad(platform::WebView &view, const QUrl &url, platform::WebViewNavigationType type) override;
    void webViewDidStartLoad(platform::WebView &view) override;
    void webViewDidFinishLoad(platform::WebView &view) override;
    void webViewDidFailLoad(platform::WebView &view, int code, const QString &description) override;

    static const QString kLoadingText;
    static const QString kFailureText;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    static void registerLayout();
    void showProgress();
    void hideProgress();
    void closePage();

    QPointer<platform::WebView> m_webView;
    QUrl m_url;
    QString m_pageTitle;
    QPointer<platform::View> m_mask;
};
