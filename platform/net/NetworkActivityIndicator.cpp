/*
 * Combines the app's own request and a count of running requests into one visible state. Each
 * setter reads that state before its change and passes it to update(), which emits visibleChanged
 * only when the state flipped.
 */
#include "platform/net/NetworkActivityIndicator.h"

namespace platform {

NetworkActivityIndicator &NetworkActivityIndicator::shared()
{
    // Never destroyed: a request that ends during exit still reports to it.
    static auto *indicator = new NetworkActivityIndicator;
    return *indicator;
}

void NetworkActivityIndicator::setVisible(bool visible)
{
    const bool was = isVisible();
    m_requested = visible;
    update(was);
}

void NetworkActivityIndicator::requestStarted()
{
    const bool was = isVisible();
    ++m_running;
    update(was);
}

void NetworkActivityIndicator::requestEnded()
{
    const bool was = isVisible();
    // An end without a matching start leaves the count at zero.
    if (m_running > 0)
        --m_running;
    update(was);
}

void NetworkActivityIndicator::update(bool wasVisible)
{
    if (wasVisible != isVisible())
        emit visibleChanged(isVisible());
}

} // namespace platform
