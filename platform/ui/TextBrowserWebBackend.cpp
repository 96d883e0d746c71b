/*
 * Loads one address at a time over HTTP and shows the result in a text browser. A load enters
 * through begin(), which drops the load before it and then either clears the page, reports an
 * unsupported address or sends a request whose reply ends in finished(). The pending reply, the
 * pending-blank flag and the loading address are the shared state, and cancelInFlight() resets the
 * first two for a new load, a stop and the destructor alike.
 */
#include "platform/ui/TextBrowserWebBackend.h"

#include "platform/ui/WebViewError.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTimer>

namespace platform {

namespace {

constexpr int kTimeoutMs = 30000;

bool isBlank(const QUrl &url)
{
    return url.scheme() == QLatin1String("about");
}

bool isWeb(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

QString decodeBody(const QByteArray &body, const QString &contentType)
{
    QString charset = QStringLiteral("UTF-8");
    const int at = contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    // Skips the 8 characters of "charset=" and ends at the next semicolon: `text/html;
    // charset="gbk"; x=1` gives gbk.
    if (at >= 0)
        charset = contentType.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed().remove(QLatin1Char('"'));
    QStringDecoder decoder(charset.toLatin1().constData());
    // A charset name Qt doesn't know falls back to UTF-8.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(body);
}

} // namespace

TextBrowserWebBackend::TextBrowserWebBackend(QObject *parent)
    : WebViewBackend(parent), m_network(new QNetworkAccessManager(this))
{
}

TextBrowserWebBackend::~TextBrowserWebBackend()
{
    cancelInFlight(false);
    // The browser is made without a parent, but a widget it was put in may have deleted it
    // already; the QPointer is then null and the delete does nothing.
    delete m_browser.data();
}

QWidget *TextBrowserWebBackend::widget()
{
    if (!m_browser) {
        m_browser = new QTextBrowser();
        // Clicked links go through load() below, not the browser's own navigation, so begin()
        // checks their scheme too.
        m_browser->setOpenLinks(false);
        m_browser->setFrameShape(QFrame::NoFrame);
        connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
            load(url().resolved(link));
        });
    }
    return m_browser;
}

bool TextBrowserWebBackend::isLoading() const
{
    return !m_reply.isNull() || m_pendingBlank;
}

void TextBrowserWebBackend::cancelInFlight(bool report)
{
    // Read before the state below is cleared, or no cancellation would ever be reported.
    const bool wasLoading = isLoading();
    m_pendingBlank = false;
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        // Forgotten and disconnected before abort(), which emits finished() at once and would
        // otherwise report the cancelled load as a failure.
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (report && wasLoading)
        emit loadFailed(m_loadingUrl, WebViewError::Cancelled, QStringLiteral("cancelled"));
}

bool TextBrowserWebBackend::begin(const QUrl &url)
{
    // A refused address leaves the current load running.
    if (shouldStart && !shouldStart(url))
        return false;
    // Must come before m_loadingUrl changes, as the cancellation is reported with the old address.
    cancelInFlight(true);
    m_loadingUrl = url;
    emit loadStarted(url);
    if (isBlank(url)) {
        m_pendingBlank = true;
        QTimer::singleShot(0, this, [this, url] {
            // A stop or another load may have come before the timer fired.
            if (!m_pendingBlank || m_loadingUrl != url)
                return;
            m_pendingBlank = false;
            if (m_browser)
                m_browser->clear();
            emit loadFinished(url);
        });
        return true;
    }
    if (!isWeb(url)) {
        QTimer::singleShot(0, this, [this, url] {
            emit loadFailed(url, url.isValid() ? WebViewError::UnsupportedUrl : WebViewError::BadUrl,
                            QStringLiteral("unsupported URL"));
        });
        return true;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_network->get(request);
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] { finished(reply, url); });
    return true;
}

void TextBrowserWebBackend::finished(QNetworkReply *reply, const QUrl &url)
{
    reply->deleteLater();
    if (m_reply != reply)
        return;
    m_reply = nullptr;
    // An HTTP error page still is a page, as in any browser; only transport failures fail.
    const bool gotHttpReply = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (reply->error() != QNetworkReply::NoError && !gotHttpReply) {
        emit loadFailed(url, WebViewError::fromNetworkError(reply->error()), reply->errorString());
        return;
    }
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    const QString text = decodeBody(reply->readAll(), type);
    // Makes the browser if nobody has asked for it yet or it has been destroyed.
    widget();
    m_browser->document()->setBaseUrl(reply->url());
    if (type.startsWith(QLatin1String("text/plain"), Qt::CaseInsensitive))
        m_browser->setPlainText(text);
    else
        m_browser->setHtml(text);
    emit loadFinished(url);
}

void TextBrowserWebBackend::stop()
{
    // Ends the load silently, unlike a new load, which reports the old one as cancelled.
    cancelInFlight(false);
}

} // namespace platform
