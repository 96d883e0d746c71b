#include "platform/ui/RecordingWebBackend.h"

#include "platform/ui/WebViewError.h"

namespace platform {

bool RecordingWebBackend::begin(const QUrl &url)
{
    if (shouldStart && !shouldStart(url)) {
        m_refused.append(url);
        return false;
    }
    if (m_loading) {
        // A new navigation replaces the one in flight, which the page reports as cancelled.
        m_loading = false;
        emit loadFailed(m_loadingUrl, WebViewError::Cancelled, QStringLiteral("cancelled"));
    }
    m_loading = true;
    m_loadingUrl = url;
    m_started.append(url);
    emit loadStarted(url);
    return true;
}

void RecordingWebBackend::stop()
{
    ++m_stops;
    m_loading = false;
}

void RecordingWebBackend::finishLoad()
{
    if (!m_loading)
        return;
    m_loading = false;
    emit loadFinished(m_loadingUrl);
}

void RecordingWebBackend::failLoad(int code, const QString &description)
{
    if (!m_loading)
        return;
    m_loading = false;
    emit loadFailed(m_loadingUrl, code, description);
}

} // namespace platform
