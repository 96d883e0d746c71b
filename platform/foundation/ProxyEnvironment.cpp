/*
 * Rewrites the proxy variables of the process at start and keeps the http_proxy value it removes.
 * That value sits behind a mutex, so httpProxy() can be called from other threads later.
 */
#include "platform/foundation/ProxyEnvironment.h"

#include <QList>

#include <cstdlib>
#include <mutex>

namespace platform {

QByteArray ProxyEnvironment::withLoopback(const QByteArray &current)
{
    // Trimmed copies serve only for comparing; the result keeps the caller's own text and spacing
    // inside the list.
    QList<QByteArray> entries;
    for (const QByteArray &entry : current.split(',')) {
        if (!entry.trimmed().isEmpty())
            entries.append(entry.trimmed());
    }
    // "*" already sends everything direct.
    if (entries.contains("*"))
        return current;
    QByteArray out = current.trimmed();
    for (const QByteArray &loopback : QByteArray(kLoopback).split(',')) {
        if (entries.contains(loopback))
            continue;
        if (!out.isEmpty() && !out.endsWith(','))
            out += ',';
        out += loopback;
    }
    return out;
}

namespace {

std::mutex proxyLock;
QByteArray proxyForHttp;

} // namespace

void ProxyEnvironment::keepLoopbackDirect()
{
    for (const char *name : {"no_proxy", "NO_PROXY"}) {
        const char *current = std::getenv(name);
        ::setenv(name, withLoopback(current ? QByteArray(current) : QByteArray()).constData(), 1);
    }
    // Called again, what was taken stays unless http_proxy is set anew (empty: none).
    const char *http = std::getenv("http_proxy");
    if (!http)
        return;
    const QByteArray taken(http);
    {
        std::lock_guard<std::mutex> locker(proxyLock);
        proxyForHttp = taken;
    }
    // An HTTP_PROXY that is already set wins over the value taken.
    if (!taken.isEmpty() && !std::getenv("HTTP_PROXY"))
        ::setenv("HTTP_PROXY", taken.constData(), 1);
    ::unsetenv("http_proxy");
}

QByteArray ProxyEnvironment::httpProxy()
{
    std::lock_guard<std::mutex> locker(proxyLock);
    return proxyForHttp;
}

} // namespace platform
