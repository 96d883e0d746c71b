#pragma once

#include "platform/ui/View.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <vector>

namespace platform {

class WebViewBackend;
class WebViewDelegate;

// A web page inside a screen. The page is fetched and drawn by a backend: the app's web
// engine, or one that tests put in place through setBackendFactory() before the screen
// creates its web view.
//
// The engine's page is made after the view first shows, once the slide that brings it in
// has ended (kEngineWaitMs at the latest): the first engine of a run takes over a second to
// start on the main thread, and the screen that holds the page shows before that instead of
// after it. Until then loads and stops wait, in order, for the page; the delegate hears of
// them as the engine runs them.
class WebView : public View {
    Q_OBJECT
public:
    using BackendFactory = std::function<WebViewBackend *()>;

    explicit WebView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);
    ~WebView() override;

    void setDelegate(WebViewDelegate *delegate) { m_delegate = delegate; }
    WebViewDelegate *delegate() const { return m_delegate; }

    void loadRequest(const QUrl &url);
    // A film or a song: played in a page of the view's own, the file asked for once.
    void loadMedia(const QUrl &url);
    void stopLoading();
    // Ends the page for good: its delegate hears nothing more, the load stops, a blank page
    // ends any sound, and the view leaves its superview and is deleted later.
    void closePage();
    void goBack();
    bool canGoBack() const;
    bool isLoading() const;
    QUrl url() const;

    // Null while the engine's page is still to be made.
    WebViewBackend *backend() const { return m_backend; }

    // Backend of every web view created from now on; an empty factory restores the app's.
    static void setBackendFactory(BackendFactory factory);

    // Longest wait for the view to show and its slide to end before the engine is made.
    static constexpr int kEngineWaitMs = 1000;

signals:
    // The backend is in place; the engine's page exists from here on.
    void backendReady();

protected:
    void layoutSubviews() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void adopt(WebViewBackend *backend);
    void makeEngineWhenShown();
    // Runs `work` on the backend now, or once it is made.
    void withBackend(std::function<void(WebViewBackend &)> work);
    void startLoad(const QUrl &url, void (WebViewBackend::*loadWith)(const QUrl &));

    WebViewDelegate *m_delegate = nullptr;
    WebViewBackend *m_backend = nullptr;
    bool m_painted = false;
    bool m_closed = false;
    QElapsedTimer m_engineWait;
    std::vector<std::function<void(WebViewBackend &)>> m_waiting;
    // What url() and isLoading() answer while the page waits for the engine.
    QUrl m_waitingUrl;
    bool m_waitingLoad = false;
};

} // namespace platform
