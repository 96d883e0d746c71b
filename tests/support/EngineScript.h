#pragma once

// For suites that link the web engine: runs a script in the page a WebView shows on the real
// engine and waits for its value (invalid when the view has no engine page or time ran out).
#include "support/TestSupport.h"

#include "platform/ui/WebView.h"
#include "platform/ui/WebViewBackend.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace testsupport {

inline QWebEngineView *engineViewOf(platform::WebView *view)
{
    return view && view->backend() ? qobject_cast<QWebEngineView *>(view->backend()->widget()) : nullptr;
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
