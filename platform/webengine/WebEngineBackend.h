#pragma once

#include "platform/ui/WebViewBackend.h"

#include <QPointer>

class QTimer;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

namespace platform {

// The app's web backend: a full browser engine. It loads web addresses and "about:blank";
// phone, text-message and mail links go to the URL opener instead of loading; any other
// scheme is refused, so an address from a server or a page cannot reach local files. A
// link that asks for a new window opens in place. Only the page itself is reported, never
// its frames; a load counts as finished when the server answered below 400. An address of a
// song or a film plays in a player page, as the phone's web view plays it.
//
// Every web view shares one profile whose cookies and cache live under the sandbox's
// Library. It is made with the first web view, so the engine costs nothing before that.
class WebEngineBackend : public WebViewBackend {
    Q_OBJECT
public:
    explicit WebEngineBackend(QObject *parent = nullptr);
    ~WebEngineBackend() override;

    void load(const QUrl &url) override;
    void loadMedia(const QUrl &url) override;
    void goBack() override;
    void stop() override;
    bool isLoading() const override { return m_loading; }
    bool canGoBack() const override;
    QUrl url() const override;
    QWidget *widget() override;

    // A load that has not ended after this long fails as timed out.
    void setLoadTimeout(int milliseconds);
    static constexpr int kDefaultLoadTimeoutMs = 30000;

    enum class SchemePolicy { Load, HandOff, Refuse };
    // What happens to a navigation to `url`: loaded by the engine, handed to the URL opener
    // (phone, text-message and mail addresses), or refused.
    static SchemePolicy schemePolicy(const QUrl &url);

    // The app's profile, made on first use.
    static QWebEngineProfile *profile();
    // Whether the engine was started in this process (a web view was ever made).
    static bool hasStarted();

    // Asked by the page before the engine navigates it or one of its frames.
    bool acceptNavigation(const QUrl &url, int engineType, bool isMainFrame);

private:
    void navigate(const QUrl &url, WebViewNavigationType type);
    void loadingChanged(const QWebEngineLoadingInfo &info);
    void begin(const QUrl &url);
    void finish(const QUrl &url);
    void fail(const QUrl &url, int code, const QString &description);
    void timedOut();
    void showMedia(const QUrl &url);
    void mediaPageChanged(const QWebEngineLoadingInfo &info);

    QPointer<QWebEngineView> m_view;
    QTimer *m_timeout = nullptr;
    bool m_loading = false;
    QUrl m_loadingUrl;
    // Set when this backend asked the delegate itself for the navigation it is handing to
    // the engine (loads and back steps), so the engine's own check does not ask again.
    bool m_approvedNext = false;
    // The address the player page plays while that page loads, else empty.
    QUrl m_mediaUrl;
};

} // namespace platform
