#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace platform {

// What draws and fetches pages for a WebView. The app's backend shows pages; the
// recording backend lets tests play the part of the network. stop() ends a load without
// a report, as the phone does.
//
// A backend reports every navigation it is about to start through `shouldStart` (the
// WebView asks its delegate) and then loadStarted; each started load ends with exactly one
// loadFinished or loadFailed. Error codes are the phone's URL-loading codes (negative).
class WebViewBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A new page: pages ahead of the current one are dropped.
    void load(const QUrl &url);
    // The page before the current one, when there is one.
    void goBack();
    virtual void stop() = 0;
    virtual bool isLoading() const = 0;
    bool canGoBack() const { return m_index > 0; }
    // The page shown (or being loaded) now.
    QUrl url() const { return m_index >= 0 ? m_history.at(m_index) : QUrl(); }
    QList<QUrl> history() const { return m_history; }
    // The widget that shows the page, or nullptr for a backend without one. The WebView
    // takes it into its own view.
    virtual QWidget *widget() = 0;

    // Set by the WebView: answers whether a navigation may start.
    std::function<bool(const QUrl &)> shouldStart;

protected:
    // Starts loading `url` unless shouldStart refuses it; false when refused. The history
    // moves only for a load that started.
    virtual bool begin(const QUrl &url) = 0;

signals:
    void loadStarted(const QUrl &url);
    void loadFinished(const QUrl &url);
    void loadFailed(const QUrl &url, int code, const QString &description);

private:
    void recordVisit(const QUrl &url);

    QList<QUrl> m_history;
    int m_index = -1;
};

} // namespace platform
