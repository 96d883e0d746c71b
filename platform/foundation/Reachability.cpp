#include "platform/foundation/Reachability.h"

#include <QMutex>
#include <QMutexLocker>
#include <QNetworkInterface>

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

bool isRoutable(const QHostAddress &address)
{
    return !address.isLoopback() && !address.isLinkLocal() && !address.isNull();
}

} // namespace

Reachability::Status Reachability::status()
{
    std::function<Status()> currentProbe;
    {
        QMutexLocker locker(&reachabilityLock);
        if (forced)
            return *forced;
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
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            if (isRoutable(entry.ip()))
                return Status::ReachableViaWiFi;
        }
    }
    return Status::NotReachable;
}

} // namespace platform
