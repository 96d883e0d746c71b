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

    void load(const QUrl &url) override { visit(url, WebViewNavigationType::Other); }
    void goBack() override;
    void stop() override;
    bool isLoading() const override { return m_loading; }
    bool canGoBack() const override { return m_index > 0; }
    QUrl url() const override { return m_index >= 0 ? m_history.at(m_index) : QUrl(); }
    QWidget *widget() override { return nullptr; }

    // Test drivers.
    void finishLoad();
    void failLoad(int code, const QString &description = {});
    // A link tapped in the page: asks the delegate like any navigation.
    void followLink(const QUrl &url) { visit(url, WebViewNavigationType::LinkClicked); }

    QList<QUrl> history() const { return m_history; }
    // Every navigation that started, in order (loads, links and back steps).
    const QList<QUrl> &startedLoads() const { return m_started; }
    // Navigations the delegate refused.
    const QList<QUrl> &refusedLoads() const { return m_refused; }
    int stopCount() const { return m_stops; }

private:
    // Starts loading `url` unless the delegate refuses it; false when refused.
    bool begin(const QUrl &url, WebViewNavigationType type);
    void visit(const QUrl &url, WebViewNavigationType type);

    bool m_loading = false;
    QUrl m_loadingUrl;
    QList<QUrl> m_history;
    int m_index = -1;
    QList<QUrl> m_started;
    QList<QUrl> m_refused;
    int m_stops = 0;
};

} // namespace platform
