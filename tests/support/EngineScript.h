#pragma once

// For suites that link the web engine: runs a script in the page a WebView shows on the real
// engine and waits for its value (invalid when the view has no engine page or time ran out).
#include "support/TestSupport.h"

#include "platform/ui/WebView.h"
#include "platform/ui/WebViewBackend.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace testsupport {

// Waits for the view's engine page, which is made once the view has shown.
inline QWebEngineView *engineViewOf(platform::WebView *view)
{
    const QPointer<platform::WebView> alive(view);
    waitFor([&] { return !alive || alive->backend(); }, std::chrono::seconds(30));
    return alive && alive->backend() ? qobject_cast<QWebEngineView *>(alive->backend()->widget()) : nullptr;
}

inline QVariant evaluateInPage(QWebEngineView *engine, const QString &script,
                               std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    if (!engine)
        return {};
    QVariant result;
    bool done = false;
    engine->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    waitFor([&] { return done; }, timeout);
    return result;
}

// The current time of the page's first audio or video element, -1 without one.
inline const QString kPageMediaTimeScript = QStringLiteral(
    "(function() { const m = document.querySelector('video, audio'); return m ? m.currentTime : -1; })()");

} // namespace testsupport
