#pragma once

// Plays one audio resource of the square: the resource's address loads into a web view
// that fills the screen, and the page's own media playback plays it. While a load runs the
// progress HUD says "正在加载" over a mask (at most 30 s). A tap on a push notification
// stops the sound and leaves the page blank.
//
//   auto *page = new AudioWebViewController();
//   page->setPageTitle(item.value("ResourceName").toString());
//   page->setUrl(AudioWebViewController::urlForResource(item.value("ResourceUrl").toString()));
//   navigation->pushViewController(page, true);

#include "core/UniversalViewController.h"
#include "platform/ui/WebViewDelegate.h"

#include <QPointer>
#include <QString>
#include <QUrl>

class QTimer;

namespace platform {
class WebView;
}

class AudioWebViewController : public UniversalViewController, public platform::WebViewDelegate {
    Q_OBJECT
public:
    static const QString kLoadingText;

    explicit AudioWebViewController(QObject *parent = nullptr);
    ~AudioWebViewController() override;

    QString pageTitle() const { return m_pageTitle; }
    void setPageTitle(const QString &title) { m_pageTitle = title; }
    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url) { m_url = url; }
    platform::WebView *webView() const;

    // The page address of a resource's "ResourceUrl": blanks and other characters outside
    // URLs (Chinese names) percent-encoded, escapes already there kept.
    static QUrl urlForResource(const QString &resourceUrl);

    // How long a load may keep the HUD's mask without finishing or failing (30 s).
    void setLoadingTimeoutMs(int ms) { m_loadingTimeoutMs = ms; }

    void popWebViewControllerController();

    bool webViewShouldStartLoad(platform::WebView &view, const QUrl &url, platform::WebViewNavigationType type) override;
    void webViewDidFinishLoad(platform::WebView &view) override;
    void webViewDidFailLoad(platform::WebView &view, int code, const QString &description) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void endLoading();
    void stopPage();

    QString m_pageTitle;
    QUrl m_url;
    QPointer<platform::WebView> m_webView;
    QTimer *m_loadingLimit = nullptr;
    int m_loadingTimeoutMs = 30000;
};
