#pragma once

#include <QObject>

namespace platform {

// The status bar's network-activity indicator, kept as state: shown while the app asks
// for it or while any request runs. The UI layer draws it from visibleChanged().
class NetworkActivityIndicator : public QObject {
    Q_OBJECT
public:
    static NetworkActivityIndicator &shared();

    void setVisible(bool visible);
    bool isVisible() const { return m_requested || m_running > 0; }
    int runningRequests() const { return m_running; }

    // Kept by the HTTP client for each request it sends.
    void requestStarted();
    void requestEnded();

signals:
    void visibleChanged(bool visible);

private:
    void update(bool wasVisible);

    bool m_requested = false;
    int m_running = 0;
};

} // namespace platform
