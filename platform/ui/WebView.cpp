#include "platform/ui/WebView.h"

#include "platform/foundation/LateLibrary.h"

#include "platform/ui/Animation.h"
#include "platform/ui/WebViewBackend.h"
#include "platform/ui/WebViewDelegate.h"
#include "platform/ui/WebViewError.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWidget>
#include <QtDebug>

#include <utility>

// QtGui's setter of the context every other one shares with (exported, not in its public
// headers; QGuiApplication calls it at start under Qt::AA_ShareOpenGLContexts).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace platform {

namespace {

// Stands in when the web engine's library cannot be opened: every load fails, so a screen
// shows its error instead of waiting for a page that never comes.
class WebViewMissingEngine : public WebViewBackend {
public:
    using WebViewBackend::WebViewBackend;

    void load(const QUrl &url) override
    {
        QTimer::singleShot(0, this, [this, url] {
            if (!mayStart(url, WebViewNavigationType::Other))
                return;
            emit loadStarted(url);
            emit loadFailed(url, WebViewError::Unknown, QStringLiteral("The web engine is not available."));
        });
    }
    void goBack() override {}
    void stop() override {}
    bool isLoading() const override { return false; }
    bool canGoBack() const override { return false; }
    QUrl url() const override { return {}; }
    QWidget *widget() override { return nullptr; }
};

// The web engine reads the global GL context when it starts and cannot do without one, which
// QGuiApplication would make at its start under Qt::AA_ShareOpenGLContexts; that loads the GL
// driver (under X a software renderer with LLVM) before the first frame. It is made here, as
// QGuiApplication makes it, before the engine's library is opened. The attribute itself stays
// off: set while the application runs it only earns Qt's warning, and nothing shares with the
// context, since the engine's pages are drawn by the software scene graph.
void webViewShareGlContexts()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto *context = new QOpenGLContext(qApp);
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

// The web engine lives in a library of its own, opened with the first web view so that the
// app's start-up does not load it (see platform/CMakeLists.txt).
WebViewBackend *makeWebEngineBackend()
{
    using Make = WebViewBackend *(*)();
    static const Make make = [] {
        webViewShareGlContexts();
        return reinterpret_cast<Make>(
            LateLibrary::symbol(QStringLiteral(BW_WEBENGINE_MODULE), "brightwickMakeWebEngineBackend"));
    }();
    return make ? make() : new WebViewMissingEngine();
}

// How often a page waiting for its engine looks whether its screen has come in.
constexpr int kWebViewEngineWaitPollMs = 16;

WebView::BackendFactory &factory()
{
    static WebView::BackendFactory instance;
    return instance;
}

} // namespace

void WebView::setBackendFactory(BackendFactory make)
{
    factory() = std::move(make);
}

WebView::WebView(const QRectF &frame, QWidget *parent)
    : View(frame, parent)
{
    setBackgroundColor(Qt::white);
    if (WebViewBackend *made = factory() ? factory()() : nullptr) {
        adopt(made);
        return;
    }
    m_engineWait.start();
    QTimer::singleShot(0, this, [this] { makeEngineWhenShown(); });
}

WebView::~WebView()
{
    if (!m_backend)
        return;
    // The delegate may already be half gone; nothing is reported while the view dies.
    m_delegate = nullptr;
    m_backend->shouldStart = {};
    m_backend->disconnect(this);
}

void WebView::makeEngineWhenShown()
{
    if (m_closed)
        return;
    // A hidden view has nothing to show first; a window that is never exposed paints nothing.
    const bool showing = isVisible() && (!m_painted || Animation::runningCount() > 0);
    if (showing && m_engineWait.elapsed() < kEngineWaitMs) {
        QTimer::singleShot(kWebViewEngineWaitPollMs, this, [this] { makeEngineWhenShown(); });
        return;
    }
    adopt(makeWebEngineBackend());
}

void WebView::adopt(WebViewBackend *backend)
{
    m_backend = backend;
    m_backend->setParent(this);
    m_backend->shouldStart = [this](const QUrl &url, WebViewNavigationType type) {
        return !m_delegate || m_delegate->webViewShouldStartLoad(*this, url, type);
    };
    connect(m_backend, &WebViewBackend::loadStarted, this, [this] {
        if (m_delegate)
            m_delegate->webViewDidStartLoad(*this);
    });
    connect(m_backend, &WebViewBackend::loadFinished, this, [this] {
        if (m_delegate)
            m_delegate->webViewDidFinishLoad(*this);
    });
    connect(m_backend, &WebViewBackend::loadFailed, this, [this](const QUrl &, int code, const QString &text) {
        if (m_delegate)
            m_delegate->webViewDidFailLoad(*this, code, text);
    });
    if (QWidget *page = m_backend->widget()) {
        page->setParent(this);
        page->setGeometry(rect());
        page->show();
    }
    for (auto &work : std::exchange(m_waiting, {}))
        work(*m_backend);
    emit backendReady();
}

void WebView::withBackend(std::function<void(WebViewBackend &)> work)
{
    if (m_backend)
        work(*m_backend);
    else
        m_waiting.push_back(std::move(work));
}

void WebView::loadRequest(const QUrl &url)
{
    startLoad(url, &WebViewBackend::load);
}

void WebView::loadMedia(const QUrl &url)
{
    startLoad(url, &WebViewBackend::loadMedia);
}

void WebView::startLoad(const QUrl &url, void (WebViewBackend::*loadWith)(const QUrl &))
{
    if (!m_backend) {
        m_waitingUrl = url;
        m_waitingLoad = true;
    }
    withBackend([url, loadWith](WebViewBackend &backend) { (backend.*loadWith)(url); });
}

void WebView::closePage()
{
    // A page closed before its engine was made never makes it.
    m_closed = true;
    m_delegate = nullptr;
    endEditing();
    stopLoading();
    loadRequest(QUrl(QStringLiteral("about:blank")));
    removeFromSuperview();
    deleteLater();
}

void WebView::stopLoading()
{
    m_waitingLoad = false;
    withBackend([](WebViewBackend &backend) { backend.stop(); });
}

// Before the engine there is no history to walk back through.
void WebView::goBack()
{
    if (m_backend)
        m_backend->goBack();
}
bool WebView::canGoBack() const { return m_backend && m_backend->canGoBack(); }
bool WebView::isLoading() const { return m_backend ? m_backend->isLoading() : m_waitingLoad; }
QUrl WebView::url() const { return m_backend ? m_backend->url() : m_waitingUrl; }

void WebView::layoutSubviews()
{
    if (QWidget *page = m_backend ? m_backend->widget() : nullptr)
        page->setGeometry(rect());
}

void WebView::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    m_painted = true;
}

} // namespace platform
