/*
 * Keeps the app's analytics in memory: start and page events are appended to one list through
 * record(), and openViews() replays that list. One mutex guards the fields, and readers get
 * copies.
 */
#include "platform/services/Analytics.h"

#include "platform/foundation/Guarded.h"

#include <QMutexLocker>

namespace platform {

Analytics &Analytics::shared()
{
    static Analytics instance;
    return instance;
}

void Analytics::setAppVersion(const QString &version)
{
    QMutexLocker locker(&m_lock);
    m_version = version;
}

void Analytics::startWithAppKey(const QString &appKey, int reportPolicy, const QString &channelId)
{
    {
        // The scope ends before record(), which takes the same non-recursive mutex and would
        // otherwise deadlock.
        QMutexLocker locker(&m_lock);
        m_started = true;
        m_appKey = appKey;
        m_policy = reportPolicy;
        m_channel = channelId;
    }
    record(Event::Kind::Start, {});
}

void Analytics::beginLogPageView(const QString &page)
{
    record(Event::Kind::PageBegin, page);
}

void Analytics::endLogPageView(const QString &page)
{
    record(Event::Kind::PageEnd, page);
}

void Analytics::record(Event::Kind kind, const QString &page)
{
    QMutexLocker locker(&m_lock);
    // The time is taken under the lock, so list order and timestamps agree while the clock is not
    // set back.
    m_events.append(Event{kind, page, QDateTime::currentDateTimeUtc()});
}

bool Analytics::isStarted() const { return guardedCopy(m_lock, m_started); }
QString Analytics::appKey() const { return guardedCopy(m_lock, m_appKey); }
QString Analytics::appVersion() const { return guardedCopy(m_lock, m_version); }
int Analytics::reportPolicy() const { return guardedCopy(m_lock, m_policy); }
QString Analytics::channelId() const { return guardedCopy(m_lock, m_channel); }
QList<Analytics::Event> Analytics::events() const { return guardedCopy(m_lock, m_events); }

int Analytics::openViews(const QString &page) const
{
    QMutexLocker locker(&m_lock);
    int open = 0;
    for (const Event &e : m_events) {
        if (e.page != page)
            continue;
        // An end with nothing open is ignored: End, Begin, Begin, End counts 0, 1, 2, 1.
        if (e.kind == Event::Kind::PageBegin)
            ++open;
        else if (e.kind == Event::Kind::PageEnd && open > 0)
            --open;
    }
    return open;
}

void Analytics::reset()
{
    QMutexLocker locker(&m_lock);
    m_started = false;
    m_appKey.clear();
    // The version goes too, though startWithAppKey() does not set it, so setAppVersion() is needed
    // again.
    m_version.clear();
    m_policy = 0;
    m_channel.clear();
    m_events.clear();
}

} // namespace platform
