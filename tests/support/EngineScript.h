#pragma once

// For suites that link the web engine: runs a script in the page a WebView shows on the real
// engine and waits for its value (invalid when the view has no engine page or time ran out).
#include "support/TestSupport.h"

#include "platform/ui/Animation.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewBackend.h"

#include <QPointF>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <source_location>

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

// Waits until a press at `point` (on the phone's screen) would reach the page the engine shows:
// nothing of the app moves or holds the touches (a screen sliding in, which a loaded machine may
// draw long after the page has loaded), no HUD takes them (a load's, which may outlast the page's
// first sound), and the widget under the point is the engine's own, not a view of the app left
// over it (a mask, a shield that outlived what it covered).
inline ::testing::AssertionResult pressReachesPage(QWebEngineView *engine, const QPointF &point,
                                                   std::source_location where = std::source_location::current())
{
    if (!waitFor([] { return !platform::Animation::holdsTouches() && !platform::ProgressHUD::blocksTouches(); },
                 std::chrono::milliseconds(5000), where))
        return ::testing::AssertionFailure() << "the app never let the touches through";
    QWidget *pressed = platform::Screen::main().display()->childAt(point.toPoint());
    if (!engine || !pressed || (pressed != engine && !engine->isAncestorOf(pressed)))
        return ::testing::AssertionFailure() << "the press falls on " << (pressed ? pressed->metaObject()->className() : "nothing")
                                             << ", not the page";
    return ::testing::AssertionSuccess();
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
