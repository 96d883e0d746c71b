#pragma once

#include <QString>
#include <QUrl>

namespace platform {

class WebView;

// How a navigation came about, as the delegate hears it before it starts.
enum class WebViewNavigationType {
    LinkClicked,
    FormSubmitted,
    BackForward,
    Reload,
    FormResubmitted,
    // Loads asked for by the app, redirects and navigations a page's script starts.
    Other,
};

// What a screen hears from its web view, for the page itself (never for its frames). Every
// hook has a default, so a screen implements only what it needs.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked before every navigation (the first load, links, redirects, back steps); false
    // refuses it.
    virtual bool webViewShouldStartLoad(WebView &view, const QUrl &url, WebViewNavigationType type) { return true; }
    virtual void webViewDidStartLoad(WebView &view) {}
    virtual void webViewDidFinishLoad(WebView &view) {}
    // `code` is one of WebViewError's codes (negative for loading failures) or, for a page
    // the server answered with an error status, that HTTP status.
    virtual void webViewDidFailLoad(WebView &view, int code, const QString &description) {}
};

} // namespace platform
