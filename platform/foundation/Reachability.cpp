/*
 * Answers whether there is a connection by asking sources in a fixed order: the override, the
 * environment switch, then the probe or, without one, the network module. Nothing is cached, so
 * each call can give a new answer.
 */
#include "platform/foundation/Reachability.h"

#include "platform/foundation/NetBackend.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>

namespace platform {

namespace {

QMutex reachabilityLock;
std::optional<Reachability::Status> forced;
std::function<Reachability::Status()> probe;

bool forcedOfflineByEnvironment()
{
    const QByteArray value = qgetenv("BRIGHTWICK_OFFLINE").trimmed().toLower();
    return !value.isEmpty() && value != "0" && value != "false" && value != "no";
}

} // namespace

Reachability::Status Reachability::status()
{
    std::function<Status()> currentProbe;
    {
        QMutexLocker locker(&reachabilityLock);
        if (forced)
            return *forced;
        // Copied so that it runs after the lock is released; a probe that calls setProbe or
        // setOverride would otherwise deadlock.
        currentProbe = probe;
    }
    if (forcedOfflineByEnvironment())
        return Status::NotReachable;
    return currentProbe ? currentProbe() : detect();
}

void Reachability::setOverride(std::optional<Status> status)
{
    QMutexLocker locker(&reachabilityLock);
    forced = status;
}

void Reachability::setProbe(std::function<Status()> newProbe)
{
    QMutexLocker locker(&reachabilityLock);
    probe = std::move(newProbe);
}

Reachability::Status Reachability::detect()
{
    const NetBackendModule *network = NetBackend::module();
    // Without a network module the answer is no connection.
    return network ? network->detectReachability() : Status::NotReachable;
}

} // namespace platform
