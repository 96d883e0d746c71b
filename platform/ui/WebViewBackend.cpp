/*
 * Keeps the page history as a list and an index, which load() and goBack() change only after
 * begin() returns true.
 */
#include "platform/ui/WebViewBackend.h"

namespace platform {

void WebViewBackend::load(const QUrl &url)
{
    if (begin(url))
        recordVisit(url);
}

void WebViewBackend::goBack()
{
    if (canGoBack() && begin(m_history.at(m_index - 1)))
        --m_index;
}

void WebViewBackend::recordVisit(const QUrl &url)
{
    // From index 0 of three pages, two are dropped.
    while (m_history.size() > m_index + 1)
        m_history.removeLast();
    m_history.append(url);
    m_index = int(m_history.size()) - 1;
}

} // namespace platform
