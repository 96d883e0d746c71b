#pragma once

#include "platform/ui/WebViewBackend.h"

#include <QList>

namespace platform {

// A web backend without network or drawing: it keeps the history and the loading state
// and records what was asked of it; a test ends each load with finishLoad() or failLoad().
class RecordingWebBackend : public WebViewBackend {
    Q_OBJECT
public:
    using WebViewBackend::WebViewBackend;

    void stop() override;
    bool isLoading() const override { return m_loading; }
    QWidget *widget() override { return nullptr; }

    // Test drivers.
    void finishLoad();
    void failLoad(int code, const QString &description = {});
    // A link tapped in the page: asks the delegate like any navigation.
    void followLink(const QUrl &url) { load(url); }

    // Every navigation that started, in order (loads, links and back steps).
    const QList<QUrl> &startedLoads() const { return m_started; }
    // Navigations the delegate refused.
    const QList<QUrl> &refusedLoads() const { return m_refused; }
    int stopCount() const { return m_stops; }

protected:
    bool begin(const QUrl &url) override;

private:

    bool m_loading = false;
    QUrl m_loadingUrl;
    QList<QUrl> m_started;
    QList<QUrl> m_refused;
    int m_stops = 0;
};

} // namespace platform
