// The web view on the real engine, offscreen, against a loopback server. The engine starts
// once for this whole program; every test makes its own web view on the shared profile.
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/webengine/WebEngineBackend.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"
#include "platform/ui/WebViewError.h"

#include "support/EngineScript.h"
#include "support/HeldPort.h"
#include "support/TestSupport.h"
#include "support/WebTestServer.h"
#include "tools/devserver/DevServer.h"

#include <QColor>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSize>
#include <QTcpServer>
#include <QVariant>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using platform::WebEngineBackend;
using platform::WebView;
using platform::WebViewError;
using platform::WebViewNavigationType;

namespace {

constexpr std::chrono::seconds kEngineWait(60);

// What a screen hears: one entry per call, with the page's address at that moment.
// Counts the touches that begin on a widget: what the app's finger hands the page.
class TouchBegins : public QObject {
public:
    explicit TouchBegins(QWidget *page) { page->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::TouchBegin;
        return false;
    }
};

struct WebEngineHeard {
    QString call; // "should", "start", "finish", "fail"
    QUrl url;
    WebViewNavigationType type = WebViewNavigationType::Other;
    int code = 0;
};

class WebEngineDelegate : public platform::WebViewDelegate {
public:
    QList<WebEngineHeard> heard;

    bool webViewShouldStartLoad(WebView &, const QUrl &url, WebViewNavigationType type) override
    {
        heard.append({QStringLiteral("should"), url, type, 0});
        return true;
    }
    void webViewDidStartLoad(WebView &view) override { heard.append({QStringLiteral("start"), view.url()}); }
    void webViewDidFinishLoad(WebView &view) override { heard.append({QStringLiteral("finish"), view.url()}); }
    void webViewDidFailLoad(WebView &view, int code, const QString &description) override
    {
        EXPECT_FALSE(description.isEmpty()) << "fail " << code;
        heard.append({QStringLiteral("fail"), view.url(), WebViewNavigationType::Other, code});
    }

    int ends() const
    {
        int count = 0;
        for (const WebEngineHeard &entry : heard)
            count += entry.call == QLatin1String("finish") || entry.call == QLatin1String("fail");
        return count;
    }
    QStringList calls() const
    {
        QStringList out;
        for (const WebEngineHeard &entry : heard)
            out << entry.call;
        return out;
    }
};

const char kMainPage[] = R"(<!doctype html><html><head><title>班级主页</title>
<link rel="stylesheet" href="/style.css"><script src="/app.js"></script></head>
<body><h1>阳光幼儿园</h1><img id="logo" src="/logo.png">
<p><a id="next" href="/next">本周活动</a> <a id="call" href="tel:010-8888">打电话</a>
<a id="file" href="file:///etc/hostname">file</a> <a id="custom" href="brightwick://open">custom</a></p>
</body></html>)";

// Taller than the view: a picture and text to start drags on, a link and a film to tap.
const char kTallPage[] = R"(<!doctype html><html><head><meta charset="utf-8"><title>长页面</title>
<style>body { margin: 0; font-size: 18px; line-height: 28px; } p, a { margin: 0 12px; }</style></head>
<body><img id="picture" src="/logo.png" style="display: block; width: 320px; height: 180px">
<p id="text">小朋友们今天在操场上做游戏，老师带着大家一起唱歌、跳舞、画画，还认识了秋天的树叶。</p>
<a id="link" href="/next" style="display: block; padding: 10px 0">本周活动</a>
<video id="film" controls playsinline style="display: block; width: 320px; height: 180px; background: #000"></video>
<div style="height: 3000px"></div></body></html>)";

const char kNextPage[] = R"(<!doctype html><html><body><p>本周活动</p>
<a id="popup" href="/popup" target="_blank">新窗口</a></body></html>)";

class WebEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new WebTestServer();
        httplib::Server &http = server->server;
        http.Get("/page", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(kMainPage, "text/html; charset=utf-8");
        });
        http.Get("/style.css", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("body { background-color: rgb(1, 2, 3); }", "text/css");
        });
        http.Get("/app.js", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("window.scriptRan = 42;", "application/javascript");
        });
        http.Get("/logo.png", [](const httplib::Request &, httplib::Response &res) {
            const QByteArray png = testsupport::imageBytes(QColor(Qt::red), QSize(16, 12));
            res.set_content(png.constData(), size_t(png.size()), "image/png");
        });
        http.Get("/tall", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(kTallPage, "text/html; charset=utf-8");
        });
        http.Get("/next", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(kNextPage, "text/html; charset=utf-8");
        });
        http.Get("/popup", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<p>弹出的页面</p>", "text/html; charset=utf-8");
        });
        http.Get("/missing", [](const httplib::Request &, httplib::Response &res) {
            res.status = 404;
            res.set_content("<p>没有找到</p>", "text/html; charset=utf-8");
        });
        http.Get("/broken", [](const httplib::Request &, httplib::Response &res) {
            res.status = 500;
            res.set_content("<p>服务器出错了</p>", "text/html; charset=utf-8");
        });
        http.Get("/loop", [](const httplib::Request &, httplib::Response &res) { res.set_redirect("/loop"); });
        // Never answers while the suite runs.
        http.Get("/hang", [](const httplib::Request &, httplib::Response &res) {
            while (!stopping)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            res.set_content("late", "text/plain");
        });
        http.set_mount_point("/media", QFileInfo(testsupport::fixturePath(QStringLiteral("platform_web"))).absoluteFilePath().toStdString());
        server->start();
    }
    static void TearDownTestSuite()
    {
        stopping = true;
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        view = std::make_unique<WebView>(QRectF(0, 0, 320, 504));
        view->setDelegate(&delegate);
        view->show();
    }
    void TearDown() override { view.reset(); }

    // Loads `path` and waits for the load to end; true when it finished.
    bool loadAndWait(const QUrl &url)
    {
        const int before = delegate.ends();
        view->loadRequest(url);
        const bool finished = waitForEnd(before) && delegate.heard.last().call == QLatin1String("finish");
        EXPECT_TRUE(finished) << delegate.calls().join(QLatin1Char(' ')).toStdString() << " "
                              << (delegate.heard.isEmpty() ? 0 : delegate.heard.last().code);
        return finished;
    }
    bool waitForEnd(int endsBefore)
    {
        return testsupport::waitFor([&] { return delegate.ends() > endsBefore; }, kEngineWait);
    }
    QVariant evaluate(const QString &script)
    {
        auto *engineView = qobject_cast<QWebEngineView *>(view->backend()->widget());
        QVariant result;
        bool done = false;
        engineView->page()->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(testsupport::waitFor([&] { return done; }, kEngineWait)) << script.toStdString();
        return result;
    }
    // Taps a link of the page the way a person would: a click on the element.
    void tap(const char *id) { evaluate(QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(id))); }
    QUrl at(const char *path) const { return QUrl(server->url(path)); }

    // The pointer on the page as the window system hands it over: to the view's window at a
    // point of the view, `ms` after the event before (the event loop runs meanwhile, as it
    // does between a person's moves), with event times as far apart.
    void pointer(QEvent::Type type, const QPointF &point, int ms)
    {
        static quint64 clock = 1000;
        clock += quint64(ms);
        testsupport::spin(std::chrono::milliseconds(ms));
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, point, view->mapToGlobal(point), button, buttons, Qt::NoModifier);
        event.setTimestamp(clock);
        QCoreApplication::sendEvent(view->windowHandle(), &event);
    }
    // A straight drag in `steps` moves over `ms`, held still for `holdMs` before the release.
    void drag(const QPointF &from, const QPointF &to, int ms, int steps, int holdMs)
    {
        pointer(QEvent::MouseButtonPress, from, 30);
        for (int i = 1; i <= steps; ++i)
            pointer(QEvent::MouseMove, from + (to - from) * (qreal(i) / steps), ms / steps);
        pointer(QEvent::MouseButtonRelease, to, holdMs);
    }
    void tapAt(const QPointF &point)
    {
        pointer(QEvent::MouseButtonPress, point, 30);
        pointer(QEvent::MouseButtonRelease, point, 60);
    }
    // Where an element of the page lies in the view: its centre, or a point `fromBottom` above
    // its bottom edge.
    QPointF pointOf(const char *id, int fromBottom = -1)
    {
        const QVariantList box = evaluate(QStringLiteral("(r => [r.left, r.top, r.width, r.height])"
                                                         "(document.getElementById('%1').getBoundingClientRect())")
                                              .arg(QLatin1String(id)))
                                     .toList();
        EXPECT_EQ(box.size(), 4) << id;
        if (box.size() != 4)
            return {};
        const qreal x = box[0].toDouble() + box[2].toDouble() / 2;
        const qreal top = box[1].toDouble();
        const qreal height = box[3].toDouble();
        return {x, fromBottom < 0 ? top + height / 2 : top + height - fromBottom};
    }
    // The page's scroll position once it has come to rest.
    int restingScroll(std::source_location where = std::source_location::current())
    {
        return testsupport::restingScrollOf(qobject_cast<QWebEngineView *>(view->backend()->widget()), where);
    }
    // The engine draws apart from the page's own work: the picture is taken once the page has
    // painted twice and the frame had a moment to reach the view.
    void screenshot(const char *name)
    {
        if (qEnvironmentVariableIsEmpty("BRIGHTWICK_SCREENSHOTS"))
            return;
        evaluate(QStringLiteral("window.paintedTwice = false;"
                                " requestAnimationFrame(() => requestAnimationFrame(() => { window.paintedTwice = true; }))"));
        EXPECT_TRUE(testsupport::waitFor([&] { return evaluate(QStringLiteral("window.paintedTwice")).toBool(); }, kEngineWait));
        testsupport::spin(std::chrono::milliseconds(300));
        testsupport::screenshot(view.get(), QString::fromLatin1(name));
    }

    static inline WebTestServer *server = nullptr;
    static inline std::atomic<bool> stopping{false};
    WebEngineDelegate delegate;
    std::unique_ptr<WebView> view;
};

} // namespace

TEST(WebEngineSchemes, OnlyWebAddressesLoadAndPhoneLinksAreHandedOn)
{
    using Policy = WebEngineBackend::SchemePolicy;
    const struct {
        const char *url;
        Policy policy;
    } cases[] = {
        {"http://school.example/portal", Policy::Load},
        {"HTTPS://school.example/", Policy::Load},
        {"about:blank", Policy::Load},
        {"tel:010-8888", Policy::HandOff},
        {"telprompt://10086", Policy::HandOff},
        {"sms:10086", Policy::HandOff},
        {"mailto:office@school.example", Policy::HandOff},
        {"file:///etc/passwd", Policy::Refuse},
        {"brightwick://open", Policy::Refuse},
        {"javascript:alert(1)", Policy::Refuse},
        {"data:text/html,<p>x</p>", Policy::Refuse},
        {"ftp://school.example/a", Policy::Refuse},
        {"about:config", Policy::Refuse},
        {"http:///no-host", Policy::Refuse},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WebEngineBackend::schemePolicy(QUrl(QString::fromLatin1(c.url))), c.policy) << c.url;
    // Deciding needs no engine.
    EXPECT_FALSE(WebEngineBackend::hasStarted());
}

TEST(WebEngineErrors, EngineErrorsBecomeThePhonesCodes)
{
    const struct {
        int engine;
        int code;
    } cases[] = {
        {-3, WebViewError::Cancelled},           {-7, WebViewError::TimedOut},
        {-102, WebViewError::CannotConnectToHost}, {-105, WebViewError::CannotFindHost},
        {-106, WebViewError::NotConnectedToInternet}, {-101, WebViewError::ConnectionLost},
        {-310, WebViewError::TooManyRedirects},  {-202, WebViewError::SecureConnectionFailed},
        {-301, WebViewError::UnsupportedUrl},    {-2, WebViewError::Unknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WebViewError::fromEngineError(c.engine), c.code) << c.engine;
}

TEST_F(WebEngineTest, APageWithScriptStyleAndImageLoadsAndBackWalksItsHistory)
{
    ASSERT_TRUE(loadAndWait(at("/page")));
    EXPECT_EQ(delegate.calls(), (QStringList{"should", "start", "finish"}));
    EXPECT_EQ(delegate.heard.first().type, WebViewNavigationType::Other);
    EXPECT_EQ(evaluate(QStringLiteral("window.scriptRan")).toInt(), 42);
    EXPECT_EQ(evaluate(QStringLiteral("getComputedStyle(document.body).backgroundColor")).toString(),
              QStringLiteral("rgb(1, 2, 3)"));
    EXPECT_EQ(evaluate(QStringLiteral("document.getElementById('logo').naturalWidth")).toInt(), 16);
    EXPECT_FALSE(view->canGoBack());

    // The profile is the app's one, kept under the sandbox's Library.
    EXPECT_TRUE(WebEngineBackend::hasStarted());
    EXPECT_TRUE(WebEngineBackend::profile()->persistentStoragePath().startsWith(platform::Sandbox::library()));
    EXPECT_FALSE(WebEngineBackend::profile()->isOffTheRecord());

    // A tapped link, then one asking for a new window, which opens in place.
    delegate.heard.clear();
    tap("next");
    ASSERT_TRUE(waitForEnd(0));
    tap("popup");
    ASSERT_TRUE(waitForEnd(1));
    ASSERT_EQ(delegate.calls(), (QStringList{"should", "start", "finish", "should", "start", "finish"}));
    EXPECT_EQ(delegate.heard.at(0).url, at("/next"));
    EXPECT_EQ(delegate.heard.at(0).type, WebViewNavigationType::LinkClicked);
    EXPECT_EQ(delegate.heard.at(3).url, at("/popup"));
    EXPECT_EQ(delegate.heard.at(5).url, at("/popup"));
    EXPECT_EQ(view->url(), at("/popup"));

    const QUrl backSteps[] = {at("/next"), at("/page")};
    for (const QUrl &expected : backSteps) {
        ASSERT_TRUE(view->canGoBack());
        delegate.heard.clear();
        view->goBack();
        ASSERT_TRUE(waitForEnd(0)) << expected.toString().toStdString();
        EXPECT_EQ(delegate.calls(), (QStringList{"should", "start", "finish"}));
        EXPECT_EQ(delegate.heard.first().type, WebViewNavigationType::BackForward);
        EXPECT_EQ(view->url(), expected);
    }
    EXPECT_FALSE(view->canGoBack());
}

TEST_F(WebEngineTest, ErrorPagesClosedPortsAndSilentServersReachTheFailCall)
{
    const testsupport::HeldPort refusing;
    const QUrl closedPort(refusing.baseUrl() + QStringLiteral("/page"));
    ASSERT_TRUE(loadAndWait(at("/page")));
    auto *backend = qobject_cast<WebEngineBackend *>(view->backend());
    const struct {
        QUrl url;
        int code;
    } cases[] = {
        {at("/missing"), 404},
        {at("/broken"), 500},
        {closedPort, WebViewError::CannotConnectToHost},
        {at("/hang"), WebViewError::TimedOut},
        {at("/loop"), WebViewError::TooManyRedirects},
    };
    for (const auto &c : cases) {
        delegate.heard.clear();
        // Short only for the server that never answers: a loaded machine may be slow to load.
        backend->setLoadTimeout(c.code == WebViewError::TimedOut ? 1500 : WebEngineBackend::kDefaultLoadTimeoutMs);
        view->loadRequest(c.url);
        ASSERT_TRUE(waitForEnd(0)) << c.url.toString().toStdString();
        // Each redirect is asked about too, but the load starts and ends once.
        EXPECT_EQ(delegate.calls().count(QStringLiteral("start")), 1) << c.url.toString().toStdString();
        EXPECT_EQ(delegate.calls().last(), QStringLiteral("fail")) << c.url.toString().toStdString();
        EXPECT_EQ(delegate.heard.last().code, c.code) << c.url.toString().toStdString();
        EXPECT_FALSE(view->isLoading());
    }
    // Back still leads out of the failures to a page that loads.
    ASSERT_TRUE(view->canGoBack());
    while (view->canGoBack()) {
        const int before = delegate.ends();
        view->goBack();
        ASSERT_TRUE(waitForEnd(before));
    }
    EXPECT_EQ(delegate.heard.last().call, QStringLiteral("finish"));
    EXPECT_EQ(view->url(), at("/page"));
}

TEST_F(WebEngineTest, PhoneLinksGoToTheOpenerAndOtherSchemesNeverLoad)
{
    platform::UrlOpener::setRecording(true);
    platform::UrlOpener::clearRecorded();
    ASSERT_TRUE(loadAndWait(at("/page")));
    delegate.heard.clear();

    tap("call");
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::UrlOpener::recorded().isEmpty(); }, kEngineWait));
    EXPECT_EQ(platform::UrlOpener::recorded(), QList<QUrl>{QUrl(QStringLiteral("tel:0108888"))});
    tap("file");
    tap("custom");
    // A link that does load, so everything tapped before it has been decided.
    tap("next");
    ASSERT_TRUE(waitForEnd(0));
    // The phone link was asked about; nothing but the last link started.
    ASSERT_GE(delegate.heard.size(), 3);
    EXPECT_EQ(delegate.heard.first().url.scheme(), QStringLiteral("tel"));
    EXPECT_EQ(delegate.calls().mid(delegate.calls().size() - 3), (QStringList{"should", "start", "finish"}));
    EXPECT_EQ(delegate.calls().count(QStringLiteral("start")), 1);
    EXPECT_EQ(view->url(), at("/next"));

    // Asked for by the app, they fail as unsupported without reaching the engine.
    const QUrl refused[] = {QUrl(QStringLiteral("file:///etc/hostname")), QUrl(QStringLiteral("brightwick://open"))};
    for (const QUrl &url : refused) {
        delegate.heard.clear();
        view->loadRequest(url);
        ASSERT_TRUE(waitForEnd(0));
        EXPECT_EQ(delegate.heard.last().code, WebViewError::UnsupportedUrl);
    }
    EXPECT_EQ(view->url(), at("/next"));
    platform::UrlOpener::clearRecorded();
}

TEST_F(WebEngineTest, AnMp3AddressPlaysOnLoad)
{
    ASSERT_TRUE(loadAndWait(at("/media/tone.mp3")));
    EXPECT_EQ(delegate.calls(), (QStringList{"should", "start", "finish"}));
    EXPECT_EQ(view->url(), at("/media/tone.mp3"));
    const QString mediaTime = QStringLiteral("(function() { const m = document.querySelector('video, audio');"
                                             " return m ? m.currentTime : -1; })()");
    EXPECT_TRUE(testsupport::waitFor([&] { return evaluate(mediaTime).toDouble() > 0.3; }, kEngineWait))
        << evaluate(mediaTime).toDouble();
}

// The school pages the app opens, as the devserver writes them: a picture from the resource
// host, the page's own styles and script, and an activity's user parameters.
TEST_F(WebEngineTest, TheSchoolPortalAndAnActivityPageShowTheirPicturesAndScripts)
{
    devserver::DevServer pages;
    pages.setLog([](const QString &) {});
    ASSERT_TRUE(pages.start()) << pages.errorString().toStdString();
    const QString share = pages.baseUrl(QStringLiteral("SHARE"));
    const QString pictureShown = QStringLiteral("document.images.length > 0 && document.images[0].naturalWidth > 0");

    ASSERT_TRUE(loadAndWait(QUrl(share + QStringLiteral("/portal/51001.html"))));
    EXPECT_TRUE(testsupport::waitFor([&] { return evaluate(pictureShown).toBool(); }, kEngineWait));
    EXPECT_TRUE(evaluate(QStringLiteral("document.getElementById('today').textContent")).toString().startsWith(QStringLiteral("今天是")));
    EXPECT_EQ(evaluate(QStringLiteral("document.title")).toString(), QStringLiteral("晨光幼儿园微门户"));
    screenshot("web-portal");

    QUrl activity(share + QStringLiteral("/activity/801.html"));
    activity.setQuery(QStringLiteral("userName=%1&userSchoolName=%2").arg(QStringLiteral("李老师"), QStringLiteral("晨光幼儿园")));
    ASSERT_TRUE(loadAndWait(activity));
    EXPECT_TRUE(testsupport::waitFor([&] { return evaluate(pictureShown).toBool(); }, kEngineWait));
    EXPECT_TRUE(evaluate(QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("userName = 李老师")));
    screenshot("web-activity");
}

// The pointer is the finger: a drag scrolls the page wherever it starts, and lifted while
// moving the page glides on; nothing on the page is dragged or selected by it.
TEST_F(WebEngineTest, ADragScrollsThePageLikeAFingerAndSelectsOrLiftsNothing)
{
    ASSERT_TRUE(loadAndWait(at("/tall")));
    ASSERT_TRUE(testsupport::waitFor([&] { return evaluate(QStringLiteral("document.images[0].complete")).toBool(); }, kEngineWait));
    evaluate(QStringLiteral("window.bwDrags = 0; document.addEventListener('dragstart', e => { ++window.bwDrags; e.preventDefault(); }); 1"));
    const struct {
        const char *name;
        const char *from;
        int distance;
        int ms;
        int holdMs;
        // The scroll after the drag, at least and at most.
        int least;
        int most;
    } cases[] = {
        // Stopped before lifting: the page stays where the finger left it.
        {"slow drag on the picture", "picture", 150, 300, 200, 120, 180},
        {"slow drag on the text", "text", 150, 300, 200, 120, 180},
        {"slow drag on the film", "film", 150, 300, 200, 120, 180},
        // Lifted while moving: the page glides on past the drag.
        {"quick flick on the text", "text", 150, 40, 5, 230, 3000},
    };
    for (const auto &c : cases) {
        evaluate(QStringLiteral("window.scrollTo(0, 0); getSelection().removeAllRanges(); 1"));
        ASSERT_EQ(restingScroll(), 0) << c.name;
        const QPointF from = pointOf(c.from, 10);
        drag(from, from - QPointF(0, c.distance), c.ms, 6, c.holdMs);
        // The engine moves the page when a loaded machine lets it: the page is watched for
        // rest once it has started to move (its frames can go on drawing before the drag reaches it).
        testsupport::waitWithin([&] { return evaluate(QStringLiteral("window.scrollY > 0")).toBool(); }, kEngineWait);
        const int scrolled = restingScroll();
        EXPECT_GE(scrolled, c.least) << c.name << " " << scrolled;
        EXPECT_LE(scrolled, c.most) << c.name << " " << scrolled;
        EXPECT_EQ(evaluate(QStringLiteral("getSelection().toString()")).toString().toStdString(), "") << c.name;
        EXPECT_EQ(evaluate(QStringLiteral("window.bwDrags")).toInt(), 0) << c.name;
    }
    screenshot("web-dragged");
    // The wheel still scrolls.
    evaluate(QStringLiteral("window.scrollTo(0, 0); 1"));
    ASSERT_EQ(restingScroll(), 0);
    QWidget *page = view->backend()->widget()->focusProxy();
    ASSERT_NE(page, nullptr);
    const QPointF middle(160, 250);
    QWheelEvent wheel(middle, page->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(page, &wheel);
    // On a loaded machine the engine may start the wheel's smooth scroll later than the page
    // counts as resting; wait for it to start first.
    testsupport::waitFor([&] { return evaluate(QStringLiteral("Math.round(window.scrollY)")).toInt() > 0; },
                         kEngineWait);
    EXPECT_GT(restingScroll(), 0);
}

// A tap clicks what lies under the finger: a link, the film's play control; taps that come
// while the page still glides stop it and leave the page as it was.
TEST_F(WebEngineTest, TapsFollowLinksAndPlayFilmsEvenDuringAGlide)
{
    devserver::DevServer media;
    media.setLog([](const QString &) {});
    ASSERT_TRUE(media.start()) << media.errorString().toStdString();
    ASSERT_TRUE(loadAndWait(at("/tall")));
    evaluate(QStringLiteral("document.getElementById('film').src = '%1'; 1")
                 .arg(media.baseUrl(QStringLiteral("RESOURCE")) + QStringLiteral("/media/801.mp4")));
    ASSERT_TRUE(testsupport::waitFor([&] { return evaluate(QStringLiteral("document.getElementById('film').readyState >= 2")).toBool(); },
                                     kEngineWait));

    evaluate(QStringLiteral("document.getElementById('film').scrollIntoView({block: 'center'}); 1"));
    restingScroll();
    EXPECT_TRUE(evaluate(QStringLiteral("document.getElementById('film').paused")).toBool());
    // The play button at the left of the control bar along the film's bottom.
    const QPointF film = pointOf("film", 48);
    tapAt(QPointF(24, film.y()));
    EXPECT_TRUE(testsupport::waitFor([&] { return !evaluate(QStringLiteral("document.getElementById('film').paused")).toBool(); },
                                     kEngineWait));

    // A flick glides on; the same flick with a quick burst of taps behind it stops short. A
    // loaded machine can keep the engine from the flick's speed (it then stops where the finger
    // let go, about 150 points down, where an idle one glides some 1,600): a flick that did
    // not glide is made again before the taps are tried.
    // The page notes where it stood as each press reached it (the flick's own first), and
    // whether it was still moving then (it scrolled in the last quarter of a second): the taps
    // must reach it while it glides and stop the glide near where they came, which a glide they
    // did not stop passes far by. Taps held back until the glide is over reach a page that
    // stands: they stop nothing. A loaded machine can hold even sound taps that long, so such a
    // run is made again, and only taps that never come during a glide fail.
    evaluate(QStringLiteral("window.addEventListener('scroll', () => { window.bwScrolledAt = performance.now(); }, true);"
                            " window.addEventListener('pointerdown', () => window.bwDowns.push({y: Math.round(window.scrollY),"
                            " gliding: performance.now() - (window.bwScrolledAt ?? -1e9) < 250}), true); 1"));
    // And the app hands each tap to the page as it comes, never holding one back for later (the
    // page would see it only once the glide it should stop had gone on or ended).
    QWidget *page = view->backend()->widget()->focusProxy();
    ASSERT_NE(page, nullptr);
    TouchBegins touchBegins(page);
    int glides[2] = {};
    const auto flickAndTap = [&](int taps) {
        evaluate(QStringLiteral("window.scrollTo(0, 0); window.bwDowns = []; window.bwScrolledAt = undefined; 1"));
        EXPECT_EQ(restingScroll(), 0);
        const QPointF flick = pointOf("text", 10);
        drag(flick, flick - QPointF(0, 150), 40, 4, 5);
        for (int i = 0; i < taps; ++i) {
            const int began = touchBegins.count;
            pointer(QEvent::MouseButtonPress, QPointF(160, 300), 30);
            EXPECT_EQ(touchBegins.count, began + 1) << "tap " << i << " was not handed to the page as it came";
            pointer(QEvent::MouseButtonRelease, QPointF(160, 300), 30);
        }
        return restingScroll();
    };
    for (int attempt = 0; attempt < 5 && glides[0] < 150 + 300; ++attempt)
        glides[0] = flickAndTap(0);
    ASSERT_GE(glides[0], 150 + 300) << "the flick never glided";
    int firstTapAt = -1;
    for (int attempt = 0; attempt < 5 && firstTapAt < 0; ++attempt) {
        glides[1] = flickAndTap(8);
        const QVariantMap firstTap = evaluate(QStringLiteral("window.bwDowns.length > 1 ? window.bwDowns[1] : null")).toMap();
        if (firstTap.value(QStringLiteral("gliding")).toBool())
            firstTapAt = firstTap.value(QStringLiteral("y")).toInt();
    }
    ASSERT_GE(firstTapAt, 0) << "the taps never reached the page while it glided";
    EXPECT_GT(glides[1], 0);
    EXPECT_LT(glides[1], glides[0]);
    EXPECT_LE(glides[1], firstTapAt + 150) << "the page glided on from " << firstTapAt << " after the taps";
    EXPECT_EQ(view->url(), at("/tall"));

    evaluate(QStringLiteral("window.scrollTo(0, 0); 1"));
    ASSERT_EQ(restingScroll(), 0);
    delegate.heard.clear();
    tapAt(pointOf("link"));
    ASSERT_TRUE(waitForEnd(0));
    EXPECT_EQ(delegate.calls(), (QStringList{"should", "start", "finish"}));
    EXPECT_EQ(delegate.heard.first().type, WebViewNavigationType::LinkClicked);
    EXPECT_EQ(view->url(), at("/next"));
}
