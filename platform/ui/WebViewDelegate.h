#pragma once

#include <QString>
#include <QUrl>

namespace platform {

class WebView;

// What a screen hears from its web view. Every hook has a default, so a screen implements
// only what it needs.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked before every navigation (the first load, links, back steps); false refuses it.
    virtual bool webViewShouldStartLoad(WebView &view, const QUrl &url) { return true; }
    virtual void webViewDidStartLoad(WebView &view) {}
    virtual void webViewDidFinishLoad(WebView &view) {}
    // `code` is one of WebViewError's codes (negative for loading failures).
    virtual void webViewDidFailLoad(WebView &view, int code, const QString &description) {}
};

} // namespace platform
