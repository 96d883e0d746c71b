#pragma once

#include "platform/ui/WebViewBackend.h"

#include <QList>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;
class QTextBrowser;

namespace platform {

// The app's web backend where no browser engine is installed: fetches http and https pages
// and shows their text and links (no scripts, no remote images). Only web addresses and
// "about:blank" load; any other scheme fails as unsupported, so an address from a server
// cannot make the page show a local file.
class TextBrowserWebBackend : public WebViewBackend {
    Q_OBJECT
public:
    explicit TextBrowserWebBackend(QObject *parent = nullptr);
    ~TextBrowserWebBackend() override;

    void stop() override;
    bool isLoading() const override;
    QWidget *widget() override;

protected:
    bool begin(const QUrl &url) override;

private:
    void finished(QNetworkReply *reply, const QUrl &url);
    void cancelInFlight(bool report);

    QPointer<QTextBrowser> m_browser;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    bool m_pendingBlank = false;
    QUrl m_loadingUrl;
};

} // namespace platform
