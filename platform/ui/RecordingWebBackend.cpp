/*
 * Imitates a browser's navigation in memory: begin() asks permission and starts a load, visit()
 * and goBack() move through the history once it agrees, and finishLoad() or failLoad() ends the
 * load.
 */
#include "platform/ui/RecordingWebBackend.h"

#include "platform/ui/WebViewError.h"

namespace platform {

bool RecordingWebBackend::begin(const QUrl &url, WebViewNavigationType type)
{
    if (!mayStart(url, type)) {
        m_refused.append(url);
        return false;
    }
    if (m_loading) {
        // A new navigation replaces the one in flight, which the page reports as cancelled.
        m_loading = false;
        // m_loadingUrl still holds the replaced address here; it is overwritten after the signal.
        emit loadFailed(m_loadingUrl, WebViewError::Cancelled, QStringLiteral("cancelled"));
    }
    m_loading = true;
    m_loadingUrl = url;
    m_started.append(url);
    emit loadStarted(url);
    return true;
}

void RecordingWebBackend::visit(const QUrl &url, WebViewNavigationType type)
{
    if (!begin(url, type))
        return;
    // A visit drops the forward entries: with A, B, C and the index back on B, visiting D leaves
    // A, B, D.
    while (m_history.size() > m_index + 1)
        m_history.removeLast();
    m_history.append(url);
    m_index = int(m_history.size()) - 1;
}

void RecordingWebBackend::goBack()
{
    // The index moves after begin() agrees, so a refused step stays on the page.
    if (canGoBack() && begin(m_history.at(m_index - 1), WebViewNavigationType::BackForward))
        --m_index;
}

void RecordingWebBackend::stop()
{
    // Counted even when idle, and no signal is sent.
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
