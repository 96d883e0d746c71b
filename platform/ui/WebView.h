#pragma once

#include "platform/ui/View.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

namespace platform {

class WebViewBackend;
class WebViewDelegate;

// A web page inside a screen. The page is fetched and drawn by a backend: the app's web
// engine, or one that tests put in place through setBackendFactory() before the screen
// creates its web view.
class WebView : public View {
    Q_OBJECT
public:
    using BackendFactory = std::function<WebViewBackend *()>;

    explicit WebView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);
    ~WebView() override;

    void setDelegate(WebViewDelegate *delegate) { m_delegate = delegate; }
    WebViewDelegate *delegate() const { return m_delegate; }

    void loadRequest(const QUrl &url);
    void stopLoading();
    // Ends the page for good: its delegate hears nothing more, the load stops, a blank page
    // ends any sound, and the view leaves its superview and is deleted later.
    void closePage();
    void goBack();
    bool canGoBack() const;
    bool isLoading() const;
    QUrl url() const;

    WebViewBackend *backend() const { return m_backend; }

    // Backend of every web view created from now on; an empty factory restores the app's.
    static void setBackendFactory(BackendFactory factory);

protected:
    void layoutSubviews() override;

private:
    WebViewDelegate *m_delegate = nullptr;
    WebViewBackend *m_backend = nullptr;
};

} // namespace platform
