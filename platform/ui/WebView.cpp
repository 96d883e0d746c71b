#include "platform/ui/WebView.h"

#include "platform/ui/WebEngineBackend.h"
#include "platform/ui/WebViewBackend.h"
#include "platform/ui/WebViewDelegate.h"

#include <QWidget>

namespace platform {

namespace {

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
    m_backend = factory() ? factory()() : nullptr;
    if (!m_backend)
        m_backend = new WebEngineBackend();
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
}

WebView::~WebView()
{
    // The delegate may already be half gone; nothing is reported while the view dies.
    m_delegate = nullptr;
    m_backend->shouldStart = {};
    m_backend->disconnect(this);
}

void WebView::loadRequest(const QUrl &url) { m_backend->load(url); }
void WebView::closePage()
{
    m_delegate = nullptr;
    endEditing();
    stopLoading();
    loadRequest(QUrl(QStringLiteral("about:blank")));
    removeFromSuperview();
    deleteLater();
}

void WebView::stopLoading() { m_backend->stop(); }
void WebView::goBack() { m_backend->goBack(); }
bool WebView::canGoBack() const { return m_backend->canGoBack(); }
bool WebView::isLoading() const { return m_backend->isLoading(); }
QUrl WebView::url() const { return m_backend->url(); }

void WebView::layoutSubviews()
{
    if (QWidget *page = m_backend->widget())
        page->setGeometry(rect());
}

} // namespace platform
