#pragma once

#include "platform/ui/WebViewDelegate.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace platform {

// What draws and fetches pages for a WebView: the web engine in the app, the recording
// backend in screen tests. stop() ends a load without a report, as the phone does.
//
// A backend asks `shouldStart` (the WebView asks its delegate) before every navigation of
// the page and then reports loadStarted; each started load ends with exactly one
// loadFinished or loadFailed. Error codes are WebViewError's (negative) or an HTTP status.
class WebViewBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A new page: pages ahead of the current one are dropped.
    virtual void load(const QUrl &url) = 0;
    // A film or a song at `url`, played in a page of the backend's own. Loaded as a page, the
    // file is fetched once only to learn it is no page, and the player then asks for it again.
    virtual void loadMedia(const QUrl &url) { load(url); }
    // The page before the current one, when there is one.
    virtual void goBack() = 0;
    virtual void stop() = 0;
    virtual bool isLoading() const = 0;
    virtual bool canGoBack() const = 0;
    // The page shown (or being loaded) now.
    virtual QUrl url() const = 0;
    // The widget that shows the page, or nullptr for a backend without one. The WebView
    // takes it into its own view.
    virtual QWidget *widget() = 0;

    // Set by the WebView: answers whether a navigation may start.
    std::function<bool(const QUrl &, WebViewNavigationType)> shouldStart;

protected:
    bool mayStart(const QUrl &url, WebViewNavigationType type) const { return !shouldStart || shouldStart(url, type); }

signals:
    void loadStarted(const QUrl &url);
    void loadFinished(const QUrl &url);
    void loadFailed(const QUrl &url, int code, const QString &description);
};

} // namespace platform
