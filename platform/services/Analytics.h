#pragma once

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QString>

namespace platform {

// Stand-in for the analytics SDK: nothing leaves the device; what the app reports is kept
// so that tests (and a curious developer) can read it.
class Analytics {
public:
    struct Event {
        enum class Kind { Start, PageBegin, PageEnd };
        Kind kind;
        QString page;   // empty for Start
        QDateTime at;
    };

    static Analytics &shared();

    void setAppVersion(const QString &version);
    void startWithAppKey(const QString &appKey, int reportPolicy = 0, const QString &channelId = {});
    void beginLogPageView(const QString &page);
    void endLogPageView(const QString &page);

    bool isStarted() const;
    QString appKey() const;
    QString appVersion() const;
    int reportPolicy() const;
    QString channelId() const;
    QList<Event> events() const;
    // How many views of the page are open (begun and not yet ended).
    int openViews(const QString &page) const;
    // Back to the state before start (tests).
    void reset();

    Analytics() = default;
    Analytics(const Analytics &) = delete;
    Analytics &operator=(const Analytics &) = delete;

private:
    void record(Event::Kind kind, const QString &page);

    mutable QMutex m_lock;
    bool m_started = false;
    QString m_appKey;
    QString m_version;
    int m_policy = 0;
    QString m_channel;
    QList<Event> m_events;
};

} // namespace platform
