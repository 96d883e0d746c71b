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

// Where the page comes to rest (window.scrollY) after a drag or a glide. Rest is judged by the
// page's own frames, not by time: the page counts the frames it draws with its scroll standing
// where it stood, and rest is ten of them in a row. A loaded machine that keeps the engine from
// drawing for a while shows no frames meanwhile, rather than a glide that looks still.
inline int restingScrollOf(QWebEngineView *engine, std::source_location where = std::source_location::current())
{
    evaluateInPage(engine, QStringLiteral(
        "if (!window.bwRest) {"
        "  window.bwRest = {y: NaN, still: 0};"
        "  const frame = () => {"
        "    if (window.scrollY === window.bwRest.y) ++window.bwRest.still;"
        "    else { window.bwRest.y = window.scrollY; window.bwRest.still = 0; }"
        "    requestAnimationFrame(frame);"
        "  };"
        "  requestAnimationFrame(frame);"
        "}"
        " window.bwRest.y = NaN; window.bwRest.still = 0; 1"));
    waitFor([&] { return evaluateInPage(engine, QStringLiteral("window.bwRest.still >= 10")).toBool(); },
            std::chrono::seconds(30), where);
    return evaluateInPage(engine, QStringLiteral("Math.round(window.scrollY)")).toInt();
}

} // namespace testsupport
