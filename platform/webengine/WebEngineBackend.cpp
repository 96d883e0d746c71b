#include "platform/webengine/WebEngineBackend.h"

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/ui/WebViewError.h"
#include "platform/webengine/WebEngineFinger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QSet>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineHistoryItem>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

namespace platform {

namespace {

QWebEngineProfile *webEngineBackendProfile = nullptr;
QSet<WebEngineBackend *> webEngineBackendsAlive;

// Hands every navigation to the backend before the engine starts it.
class WebEngineBackendPage : public QWebEnginePage {
public:
    WebEngineBackendPage(WebEngineBackend *backend, QObject *parent)
        : QWebEnginePage(WebEngineBackend::profile(), parent), m_backend(backend)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        return m_backend && m_backend->acceptNavigation(url, int(type), isMainFrame);
    }

private:
    QPointer<WebEngineBackend> m_backend;
};

WebViewNavigationType webEngineBackendNavigationType(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return WebViewNavigationType::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return WebViewNavigationType::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return WebViewNavigationType::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return WebViewNavigationType::Reload;
    default:
        return WebViewNavigationType::Other;
    }
}

// Chromium will not start as root with its sandbox on. Root is the only case where the
// sandbox goes, and the console says so once.
void webEngineBackendAllowRoot()
{
    if (::geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qWarning("Running as root: the web engine runs without its sandbox.");
}

// The engine's view draws its pages through Qt Quick. On the default OpenGL scene graph that
// view turns the phone's window into an OpenGL one, which Qt does by destroying the native
// window and making a new one: the whole phone is black until the new one's first frame.
// Drawn by the software scene graph, the page reaches the window as a picture and the window
// stays as it is (the engine composes its pages in software, as it does without a display).
// An OpenGL window from the start would load the GL driver before the first frame. Set before
// the engine starts, which picks its own compositing by it.
void webEngineBackendDrawInSoftware()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

// A profile with a name opens its preferences file as it is made, in a folder under the
// standard data folder (outside the home); the storage path, which Qt 6.4 takes only from the
// made profile, opens them anew in the home, but the first ones are still written out where they
// were opened. Qt reads XDG_DATA_HOME each time that folder is asked for, so while the profile is
// made it points into the home's tmp, which takes those first preferences, and it is put back at
// once. A variable that was set keeps its slot in the environment; only its value changes.
QWebEngineProfile *webEngineBackendMakeProfile(const QString &name)
{
    static const char dataHome[] = "XDG_DATA_HOME";
    const bool wasSet = qEnvironmentVariableIsSet(dataHome);
    const QByteArray was = qgetenv(dataHome);
    qputenv(dataHome, QFile::encodeName(QDir(Sandbox::tmp()).filePath(QStringLiteral("WebEngineStart"))));
    auto *profile = new QWebEngineProfile(name);
    if (wasSet)
        qputenv(dataHome, was);
    else
        qunsetenv(dataHome);
    return profile;
}

// Runs before the engine itself shuts down with the application: pages go before their
// profile, and the profile before the engine.
void webEngineBackendShutDown()
{
    const QSet<WebEngineBackend *> alive = webEngineBackendsAlive;
    for (WebEngineBackend *backend : alive)
        delete backend->widget();
    delete webEngineBackendProfile;
    webEngineBackendProfile = nullptr;
}

} // namespace

QWebEngineProfile *WebEngineBackend::profile()
{
    if (webEngineBackendProfile)
        return webEngineBackendProfile;
    webEngineBackendAllowRoot();
    webEngineBackendDrawInSoftware();
    auto *profile = webEngineBackendMakeProfile(QStringLiteral("Brightwick"));
    profile->setPersistentStoragePath(QDir(Sandbox::library()).filePath(QStringLiteral("WebEngine")));
    profile->setCachePath(QDir(Sandbox::caches()).filePath(QStringLiteral("WebEngine")));
    QWebEngineSettings *settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // The audio page plays as soon as it loads.
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    // A failed load leaves the page as it was; the screen says what went wrong.
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // A page on the phone has no desktop scroll bar beside it, track and arrows: it scrolls
    // under the finger with none drawn.
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    // Phone and mail links (and any other scheme) reach the navigation check, which hands the
    // former to the URL opener and refuses everything it does not load: the engine itself
    // never passes an address to the desktop.
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    webEngineBackendProfile = profile;
    // Added after the engine's own clean-up (which the profile registered), so it runs first.
    qAddPostRoutine(webEngineBackendShutDown);
    return profile;
}

bool WebEngineBackend::hasStarted()
{
    return webEngineBackendProfile != nullptr;
}

WebEngineBackend::SchemePolicy WebEngineBackend::schemePolicy(const QUrl &url)
{
    if (!url.isValid())
        return SchemePolicy::Refuse;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.host().isEmpty() ? SchemePolicy::Refuse : SchemePolicy::Load;
    if (scheme == QLatin1String("about")) {
        // "about:srcdoc" is how a frame written inline in its page loads.
        const QString page = url.path();
        return page == QLatin1String("blank") || page == QLatin1String("srcdoc") ? SchemePolicy::Load : SchemePolicy::Refuse;
    }
    if (scheme == QLatin1String("tel") || scheme == QLatin1String("telprompt") || scheme == QLatin1String("sms")
        || scheme == QLatin1String("mailto"))
        return SchemePolicy::HandOff;
    return SchemePolicy::Refuse;
}

WebEngineBackend::WebEngineBackend(QObject *parent)
    : WebViewBackend(parent), m_timeout(new QTimer(this))
{
    m_timeout->setSingleShot(true);
    m_timeout->setInterval(kDefaultLoadTimeoutMs);
    connect(m_timeout, &QTimer::timeout, this, &WebEngineBackend::timedOut);

    m_view = new QWebEngineView();
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    new WebEngineFinger(m_view);
    auto *page = new WebEngineBackendPage(this, m_view);
    m_view->setPage(page);
    connect(page, &QWebEnginePage::loadingChanged, this, &WebEngineBackend::loadingChanged);
    // Pages open in place: a link or script asking for a new window loads here instead.
    connect(page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
        navigate(request.requestedUrl(), WebViewNavigationType::LinkClicked);
    });
    webEngineBackendsAlive.insert(this);
}

WebEngineBackend::~WebEngineBackend()
{
    webEngineBackendsAlive.remove(this);
    m_loading = false;
    if (m_view) {
        m_view->page()->disconnect(this);
        delete m_view.data();
    }
}

QWidget *WebEngineBackend::widget()
{
    return m_view;
}

void WebEngineBackend::setLoadTimeout(int milliseconds)
{
    m_timeout->setInterval(milliseconds);
}

void WebEngineBackend::load(const QUrl &url)
{
    navigate(url, WebViewNavigationType::Other);
}

void WebEngineBackend::loadMedia(const QUrl &url)
{
    if (!m_view)
        return;
    if (schemePolicy(url) != SchemePolicy::Load) {
        load(url);
        return;
    }
    if (!mayStart(url, WebViewNavigationType::Other))
        return;
    begin(url);
    showMedia(url);
}

void WebEngineBackend::navigate(const QUrl &url, WebViewNavigationType type)
{
    if (!m_view)
        return;
    switch (schemePolicy(url)) {
    case SchemePolicy::Refuse:
        // A page's link to a foreign scheme goes nowhere; an address the app asked for fails
        // as unsupported, as the phone's web view reports it.
        if (type != WebViewNavigationType::Other || !mayStart(url, type))
            return;
        begin(url);
        m_view->stop();
        QTimer::singleShot(0, this, [this, url] {
            if (m_loading && m_loadingUrl == url)
                fail(url, url.isValid() ? WebViewError::UnsupportedUrl : WebViewError::BadUrl,
                     QStringLiteral("unsupported URL"));
        });
        return;
    case SchemePolicy::HandOff:
        if (mayStart(url, type))
            UrlOpener::openURL(url);
        return;
    case SchemePolicy::Load:
        if (!mayStart(url, type))
            return;
        m_approvedNext = true;
        m_mediaUrl.clear();
        m_view->load(url);
        return;
    }
}

bool WebEngineBackend::acceptNavigation(const QUrl &url, int engineType, bool isMainFrame)
{
    const SchemePolicy policy = schemePolicy(url);
    if (!isMainFrame)
        return policy == SchemePolicy::Load;
    // The player page this backend writes itself for a media address.
    if (!m_mediaUrl.isEmpty() && url.scheme() == QLatin1String("data"))
        return true;
    if (policy == SchemePolicy::Refuse)
        return false;
    const auto type = QWebEnginePage::NavigationType(engineType);
    if (m_approvedNext && (type == QWebEnginePage::NavigationTypeTyped || type == QWebEnginePage::NavigationTypeBackForward)) {
        m_approvedNext = false;
        return policy == SchemePolicy::Load;
    }
    if (!mayStart(url, webEngineBackendNavigationType(type)))
        return false;
    if (policy == SchemePolicy::HandOff) {
        UrlOpener::openURL(url);
        return false;
    }
    return true;
}

void WebEngineBackend::goBack()
{
    if (!canGoBack())
        return;
    QWebEngineHistory *history = m_view->history();
    if (!mayStart(history->backItem().url(), WebViewNavigationType::BackForward))
        return;
    m_approvedNext = true;
    history->back();
}

bool WebEngineBackend::canGoBack() const
{
    return m_view && m_view->history()->canGoBack();
}

QUrl WebEngineBackend::url() const
{
    const QUrl shown = m_view ? m_view->url() : QUrl();
    return shown.isEmpty() ? m_loadingUrl : shown;
}

void WebEngineBackend::stop()
{
    m_loading = false;
    m_mediaUrl.clear();
    m_timeout->stop();
    if (m_view)
        m_view->stop();
}

void WebEngineBackend::loadingChanged(const QWebEngineLoadingInfo &info)
{
    if (!m_mediaUrl.isEmpty()) {
        mediaPageChanged(info);
        return;
    }
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        // Phone and mail links are handed on and other schemes refused before they load.
        if (schemePolicy(info.url()) == SchemePolicy::Load)
            begin(info.url());
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        if (m_loading)
            finish(info.url());
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // A navigation that replaced the page began by cancelling it and stop() ends it
        // silently; a page the engine gave up on by itself is an address it does not show as
        // a page, a song or a film, which plays the way the phone's web view plays it.
        if (m_loading && info.url() == m_loadingUrl)
            showMedia(info.url());
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        break;
    }
    if (!m_loading)
        return;
    // The engine may call a load failed that the server answered well: the HTTP status of the
    // page decides, and otherwise only a real error code fails it.
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
        if (info.errorCode() < 400)
            finish(info.url());
        else
            fail(info.url(), info.errorCode(),
                 info.errorString().isEmpty() ? QStringLiteral("HTTP status %1").arg(info.errorCode()) : info.errorString());
        return;
    }
    if (info.errorCode() == 0) {
        finish(info.url());
        return;
    }
    const int code = WebViewError::fromEngineError(info.errorCode());
    // A late report of the page a newer navigation replaced.
    if (code == WebViewError::Cancelled && info.url() != m_loadingUrl)
        return;
    fail(info.url(), code, info.errorString());
}

void WebEngineBackend::showMedia(const QUrl &url)
{
    m_mediaUrl = url;
    const QString source = url.toString(QUrl::FullyEncoded).toHtmlEscaped();
    m_view->setHtml(QStringLiteral("<!doctype html><html><body style=\"margin:0;background:#000\">"
                                   "<video autoplay controls src=\"%1\" style=\"width:100%;height:100vh\"></video>"
                                   "</body></html>")
                        .arg(source),
                    url);
}

void WebEngineBackend::mediaPageChanged(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_mediaUrl.clear();
        if (!m_loading)
            return;
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus || info.errorCode() == 0
            || info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
            finish(m_loadingUrl);
        else
            fail(m_loadingUrl, WebViewError::fromEngineError(info.errorCode()), info.errorString());
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        m_mediaUrl.clear();
        if (m_loading)
            fail(m_loadingUrl, WebViewError::Cancelled, QStringLiteral("cancelled"));
        return;
    }
}

void WebEngineBackend::begin(const QUrl &url)
{
    if (m_loading)
        fail(m_loadingUrl, WebViewError::Cancelled, QStringLiteral("cancelled"));
    m_loading = true;
    m_loadingUrl = url;
    m_timeout->start();
    emit loadStarted(url);
}

void WebEngineBackend::finish(const QUrl &url)
{
    m_loading = false;
    m_timeout->stop();
    emit loadFinished(url);
}

void WebEngineBackend::fail(const QUrl &url, int code, const QString &description)
{
    m_loading = false;
    m_timeout->stop();
    emit loadFailed(url, code, description);
}

void WebEngineBackend::timedOut()
{
    if (!m_loading)
        return;
    const QUrl url = m_loadingUrl;
    m_loading = false;
    if (m_view)
        m_view->stop();
    emit loadFailed(url, WebViewError::TimedOut, QStringLiteral("The request timed out."));
}

} // namespace platform

// What WebView looks up when it opens this library.
extern "C" Q_DECL_EXPORT platform::WebViewBackend *brightwickMakeWebEngineBackend()
{
    return new platform::WebEngineBackend();
}
